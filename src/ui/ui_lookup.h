// Where a shown UI element is, for input scripts and tests that press buttons by name: the centre
// of the first shown element (active, visible, not at zero scale or opacity, its centre on the
// screen) with that object name. Relies on the UiSystem's last layout.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace Quillmoor {

class UiSystem;

// In reference pixels (1080x1920, origin top left, y down), from the current UiSystem.
std::optional<glm::vec2> FindShownElementCenter(const std::string& name);
// Layout units of the canvas per screen pixel of the current UiSystem (1 without one): gestures
// measured in these travel the same on every pixel density.
float ReferencePixelsPerScreenPixel();
// In screen pixels of `ui`.
std::optional<glm::vec2> FindShownElementOnScreen(UiSystem& ui, const std::string& name);

}  // namespace Quillmoor
