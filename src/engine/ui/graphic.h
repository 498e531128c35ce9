// Graphic: a UI element that draws: a colour, whether it catches presses (raycast target),
// and a paint hook the UI system calls in painter's order. Buttons tint their target graphic
// at draw time; the colour set by code is left as it was.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_component.h"

namespace Quillmoor {

struct UiNode;
class UiPainter2D;

class Graphic : public UiComponent {
 public:
  UiKind uiKind() const override { return UiKind::Graphic; }

  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }

  // Catches presses under it: the topmost catching element decides who takes a press.
  bool raycastTarget = true;

  // The multiplier a Selectable applies for its state (white when none does).
  const glm::vec4& tint() const { return tint_; }
  void SetTint(const glm::vec4& t) { tint_ = t; }

  // Adds this graphic's shapes for the laid-out node.
  virtual void Paint(UiPainter2D& painter, const UiNode& node) = 0;

 protected:
  // The colour as drawn: own colour x tint x group opacity.
  glm::vec4 DrawnColor(const UiNode& node) const;

 private:
  glm::vec4 color_{1.0f};
  glm::vec4 tint_{1.0f};
};

}  // namespace Quillmoor
