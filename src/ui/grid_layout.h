// GridLayout: places the active children of its element in rows of `columns` cells, in the order
// they were added, starting at the top left (each child centred in its cell). The daily reward's
// nine days sit in it. Runs after the frame's updates, so children added this frame are placed
// before the frame is drawn. Relies on the UI toolkit's RectTransform.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class GridLayout : public Component {
 public:
  int columns = 3;
  glm::vec2 cellSize{300.0f, 300.0f};
  glm::vec2 spacing{20.0f, 20.0f};

  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }
};

}  // namespace Quillmoor
