// Anchor maths of RectTransform; the layout walk itself lives in ui_layout.cpp.
#include "engine/ui/rect_transform.h"

namespace Quillmoor {

void RectTransform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
  // offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = offsetMin + sizeDelta.
  sizeDelta_ = offsetMax - offsetMin;
  anchoredPosition_ = offsetMin + sizeDelta_ * pivot_;
}

void RectTransform::Resolve(const UiRect& parentRect, UiRect& rectOut, UiAffine& toParentOut) const {
  const glm::vec2 parentSize = parentRect.size();
  const glm::vec2 refMin = parentRect.min + anchorMin_ * parentSize;
  const glm::vec2 refMax = parentRect.min + anchorMax_ * parentSize;
  // A negative size (margins wider than the parent) collapses to nothing rather than inverting.
  const glm::vec2 size = glm::max(refMax - refMin + sizeDelta_, glm::vec2(0.0f));
  const glm::vec2 pivotPos = refMin + (refMax - refMin) * pivot_ + anchoredPosition_;
  rectOut.min = -pivot_ * size;
  rectOut.max = rectOut.min + size;
  toParentOut = UiAffine::Translate(pivotPos) * UiAffine::Rotate(rotation_) *
                UiAffine::Scale({localScale_.x, localScale_.y});
}

UiRect RectTransform::ScreenBounds() const {
  const glm::vec2 a = localToScreen_.Apply(rect_.min), b = localToScreen_.Apply(rect_.max);
  const glm::vec2 c = localToScreen_.Apply({rect_.min.x, rect_.max.y});
  const glm::vec2 d = localToScreen_.Apply({rect_.max.x, rect_.min.y});
  return {glm::min(glm::min(a, b), glm::min(c, d)), glm::max(glm::max(a, b), glm::max(c, d))};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 p) const {
  if (!laidOut_ || rect_.Empty() || !localToScreen_.Invertible()) return false;
  return rect_.Contains(localToScreen_.Inverse(p));
}

}  // namespace Quillmoor
