// Grid placement of an element's children.
#include "ui/grid_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Quillmoor {

// Recomputes every placed child's cell from scratch on each call, so children added, hidden or
// shown since the last one fall into place.
void GridLayout::Arrange() {
  const GameObject& self = gameObject();
  int index = 0;
  // Keeps the remainder and division below from dividing by zero.
  const int cols = columns > 0 ? columns : 1;
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    GameObject& child = self.GetChild(i);
    RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt || !child.activeSelf()) continue;
    const int col = index % cols, row = index / cols;
    rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt->SetPivot({0.5f, 0.5f});
    // With the anchor at the parent's top left, y is negative going down. For the default sizes,
    // index 4 is column 1, row 1: x = 1.5 * 300 + 20 = 470 and y = -470.
    rt->SetAnchoredPosition({(static_cast<float>(col) + 0.5f) * cellSize.x + static_cast<float>(col) * spacing.x,
                             -((static_cast<float>(row) + 0.5f) * cellSize.y + static_cast<float>(row) * spacing.y)});
    // Counts placed children alone, so skipped ones leave no gap.
    ++index;
  }
}

}  // namespace Quillmoor
