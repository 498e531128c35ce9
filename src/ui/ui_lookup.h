// Where a shown UI element is, for input scripts and tests that press buttons by name: the centre
// of the first shown element (active, visible, not at zero scale or opacity, its centre on the
// screen) with that object name. Relies on the UiSystem's last layout.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace Quillmoor {

class UiSystem;

// Script pixels: the screen scaled to 1080 wide, its height what the shape gives (1920 at 9:16,
// 2340 at 9:19.5, 1440 at 3:4), origin top left, y down.
float ScriptPixelsPerScreenPixel(glm::ivec2 screen);
// In script pixels, from the current UiSystem.
std::optional<glm::vec2> FindShownElementCenter(const std::string& name);
// Layout units of the canvas per screen pixel of the current UiSystem (1 without one): gestures
// measured in these travel the same on every pixel density.
float ReferencePixelsPerScreenPixel();
// In screen pixels of `ui`.
std::optional<glm::vec2> FindShownElementOnScreen(UiSystem& ui, const std::string& name);

}  // namespace Quillmoor
