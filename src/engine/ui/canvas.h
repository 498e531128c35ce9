// Canvas: the root of a UI tree. Its rectangle is the 1080x1920 reference area, scaled to fit
// the screen whole and centred; the bars left over (letterbox or pillarbox) are filled with
// `backgroundColor`. Canvas space: layout units, origin at the centre, y up.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_component.h"
#include "engine/ui/ui_math.h"

namespace Quillmoor {

struct CanvasViewport {
  float scale = 1.0f;           // screen pixels per layout unit
  glm::vec2 offset{0.0f};       // screen pixels of the reference area's top-left corner
  glm::ivec2 screen{0};

  glm::vec2 CanvasToScreen(glm::vec2 p) const;  // p in canvas space
  glm::vec2 ScreenToCanvas(glm::vec2 s) const;
  UiAffine canvasToScreen() const;
};

class Canvas : public UiComponent {
 public:
  static constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

  UiKind uiKind() const override { return UiKind::Canvas; }

  // The bars around the reference area; alpha 0 draws none (the scene shows through).
  glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Higher orders draw later, over lower ones, and take presses first.
  int sortingOrder = 0;

  static CanvasViewport ComputeViewport(glm::ivec2 screen);
  // The reference area in canvas space.
  static UiRect ReferenceRect() { return {-kReferenceSize * 0.5f, kReferenceSize * 0.5f}; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Quillmoor
