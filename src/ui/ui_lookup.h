// Where a shown UI element is, for input scripts and tests that press buttons by name: the centre
// of the first shown element (active, visible, not at zero scale or opacity) with that object
// name, in reference pixels (1080x1920, origin top left, y down). Relies on the current UiSystem.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace Quillmoor {

std::optional<glm::vec2> FindShownElementCenter(const std::string& name);

}  // namespace Quillmoor
