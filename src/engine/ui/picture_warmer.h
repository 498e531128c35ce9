// Painting ahead the pictures (sprites made by code) of views not yet shown, so the frame that
// first shows a view does not paint them: a picture costs a slow phone tens of milliseconds.
#pragma once

#include <chrono>
#include <span>

namespace Quillmoor {

class GameObject;

// Paints the unpainted pictures of the Images under `roots` that their trees show at once (the
// roots themselves may be hidden; a hidden part below them is left out, for the painter that works
// through every picture), one after another for about `budget`: an icon a band of rows at a time
// (its rest in later calls), other pictures whole, at least some painting when any is left. True
// while some are left.
bool PaintPicturesAhead(std::span<const GameObject* const> roots, std::chrono::microseconds budget);

}  // namespace Quillmoor
