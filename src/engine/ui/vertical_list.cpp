// Stacking for VerticalList; sizes come from each child's own height (its size delta).
#include "engine/ui/vertical_list.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Quillmoor {

float VerticalList::Arrange(RectTransform& self, float /*width*/) {
  const GameObject& object = self.gameObject();
  float y = padding.z;
  bool any = false;
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    GameObject& child = object.GetChild(i);
    if (!child.activeSelf()) continue;
    auto* rt = child.GetComponent<RectTransform>();
    if (!rt) continue;
    // Spacing goes only between placed children; skipped ones take no room. Heights 40 and 60 with
    // spacing 10 and padding 5 above and below return 120.
    if (any) y += spacing;
    any = true;
    const float height = rt->sizeDelta().y;
    if (controlChildWidth) {
      // With anchors stretched across the width, the size delta is relative to it: padding 20 left
      // and 10 right makes the child 30 narrower and shifts its centre by 5. y is negated because
      // it counts downwards from the top.
      rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
      rt->SetSizeDelta({-(padding.x + padding.y), height});
      rt->SetPivot({0.5f, 1.0f});
      rt->SetAnchoredPosition({(padding.x - padding.y) * 0.5f, -y});
    } else {
      rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
      rt->SetPivot({0.5f, 1.0f});
      rt->SetAnchoredPosition({(padding.x - padding.y) * 0.5f, -y});
    }
    y += height;
  }
  return y + padding.w;
}

}  // namespace Quillmoor
