// RectTransform: where a UI element sits in its parent's rectangle: anchors (fractions of the
// parent rectangle), pivot, anchored position and size delta in layout units (y up), local
// scale and a rotation about the screen axis. Setters only store values, so animations may set
// them every frame; the UI system lays everything out once per input step and per drawn frame,
// and the results of that pass are readable here. A UI object's own Transform is not used.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/ui/ui_component.h"
#include "engine/ui/ui_math.h"

namespace Quillmoor {

// How an element meets the screen's safe area (the canvas's insets).
enum class SafeAreaFit : std::uint8_t {
  None,
  Inside,  // its rectangle shrinks by the insets: what sits on its edges stays clear of notches
  Bleed,   // its rectangle grows by them: a backdrop inside an Inside parent still covers the screen
};

class RectTransform : public UiComponent {
 public:
  SafeAreaFit safeArea = SafeAreaFit::None;

  UiKind uiKind() const override { return UiKind::RectTransform; }

  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  void SetAnchorMin(glm::vec2 a) { anchorMin_ = a; }
  void SetAnchorMax(glm::vec2 a) { anchorMax_ = a; }
  void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin_ = min, anchorMax_ = max; }
  // Fraction of the element's own rectangle that sits on the anchored position.
  const glm::vec2& pivot() const { return pivot_; }
  void SetPivot(glm::vec2 p) { pivot_ = p; }
  // The pivot's offset from the anchor point (the anchors' span interpolated by the pivot).
  const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(glm::vec2 p) { anchoredPosition_ = p; }
  // Size minus the anchors' span: the size itself for point anchors, margins for stretched ones.
  const glm::vec2& sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 s) { sizeDelta_ = s; }
  // Stretched anchors: distances of the lower-left and upper-right corners from the anchors.
  void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
  // z is kept for callers that animate three axes; only x and y act on the layout.
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
  // Degrees, counter-clockwise on screen.
  float rotation() const { return rotation_; }
  void SetRotation(float degrees) { rotation_ = degrees; }
  glm::vec3 localEulerAngles() const { return {0.0f, 0.0f, rotation_}; }
  void SetLocalEulerAngles(const glm::vec3& degrees) { rotation_ = degrees.z; }

  // Results of the last layout pass (zero before the first one).
  // The rectangle in the element's own space: pivot at the origin, y up, before scale.
  const UiRect& rect() const { return rect_; }
  // The element's own space to screen pixels (origin top left, y down).
  const UiAffine& localToScreen() const { return localToScreen_; }
  // Screen-space box around the (possibly rotated) rectangle, and its centre.
  UiRect ScreenBounds() const;
  glm::vec2 ScreenCenter() const { return localToScreen_.Apply(rect_.center()); }
  // False for a zero scale, whose rectangle has no area on screen.
  bool ContainsScreenPoint(glm::vec2 p) const;
  bool laidOut() const { return laidOut_; }

  // Computes this element's rectangle and its map to the parent's space (used by the layout).
  void Resolve(const UiRect& parentRect, UiRect& rectOut, UiAffine& toParentOut) const;

 private:
  friend struct UiLayoutAccess;
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  glm::vec3 localScale_{1.0f};
  float rotation_ = 0.0f;

  UiRect rect_;
  UiAffine localToScreen_ = UiAffine::Scale({0.0f, 0.0f});
  bool laidOut_ = false;
};

}  // namespace Quillmoor
