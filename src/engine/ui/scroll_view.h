// ScrollView: a viewport that clips its content (drawing and presses) to its rectangle and
// scrolls it vertically when the pointer drags inside it, with a short glide after release.
// The content is a child anchored to the viewport's top; its offset is its anchored y.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"

namespace Quillmoor {

class ScrollView : public UiComponent {
 public:
  UiKind uiKind() const override { return UiKind::ScrollView; }

  // The scrolled element; the first child with a RectTransform when left null.
  RectTransform* content = nullptr;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second of gliding

  // Layout units scrolled down from the top, and the most that can be (content minus viewport).
  float scrollOffset() const;
  float maxScrollOffset() const;
  void SetScrollOffset(float offset);
  // 1 at the top, 0 at the bottom.
  void SetVerticalNormalizedPosition(float position);
  RectTransform* Content() const;

  // Event system hooks: drag by a screen-pixel delta, release with no further motion.
  void BeginDrag();
  void Drag(glm::vec2 screenDelta);
  void EndDrag();
  bool dragging() const { return dragging_; }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool dragging_ = false;
  float velocity_ = 0.0f;  // layout units per second
  double lastDragTime_ = 0.0;
};

}  // namespace Quillmoor
