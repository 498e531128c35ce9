// CanvasGroup: settings shared by an element and everything under it: an opacity multiplied
// into every colour, whether its buttons and fields take presses, and whether its elements
// catch presses at all. A group at opacity 0 is invisible and never takes a press.
#pragma once

#include "engine/ui/ui_component.h"
#include "engine/ui/ui_math.h"

namespace Quillmoor {

class CanvasGroup : public UiComponent {
 public:
  UiKind uiKind() const override { return UiKind::CanvasGroup; }

  float alpha() const { return alpha_; }
  // Clamped to 0..1; NaN reads as 0.
  void SetAlpha(float a) { alpha_ = Clamp01OrZero(a); }

  bool interactable = true;
  bool blocksRaycasts = true;
  // Start afresh instead of multiplying the enclosing groups.
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1.0f;
};

}  // namespace Quillmoor
