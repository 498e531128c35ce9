// VerticalList: stacks its active children top to bottom in the order they were added, each at
// its own height, as wide as the list (minus padding); optionally grows its own height to fit,
// which is what a ScrollView scrolls. Children's anchors and positions belong to the list.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_component.h"

namespace Quillmoor {

class RectTransform;

class VerticalList : public UiComponent {
 public:
  UiKind uiKind() const override { return UiKind::VerticalList; }

  glm::vec4 padding{0.0f};  // left, right, top, bottom
  float spacing = 0.0f;
  bool controlChildWidth = true;
  bool fitContentHeight = true;

  // Places the children inside `self`'s rectangle of the given width (the layout calls it
  // before laying the children out). Returns the height the children need.
  float Arrange(RectTransform& self, float width);
};

}  // namespace Quillmoor
