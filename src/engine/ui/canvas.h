// Canvas: the root of a UI tree. The 1080x1920 reference area is scaled to fit the screen whole,
// and the canvas grows from it to the screen's own shape: taller on a tall phone (1080 x 2340 at
// 9:19.5), wider on a tablet (1440 x 1920 at 3:4), so anchored elements reach the screen's edges.
// Beyond those shapes (9:21 and 3:4) the bars left over are filled with `backgroundColor`.
// Canvas space: layout units, origin at the centre, y up. The screen's safe area (notches,
// rounded corners, system bars) comes as insets in layout units; see RectTransform's safeArea.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_component.h"
#include "engine/ui/ui_math.h"

namespace Quillmoor {

struct CanvasViewport {
  float scale = 1.0f;           // screen pixels per layout unit
  glm::vec2 offset{0.0f};       // screen pixels of the canvas area's top-left corner
  glm::ivec2 screen{0};
  glm::vec2 size{1080.0f, 1920.0f};  // the canvas area in layout units
  glm::vec4 safeInsets{0.0f};        // left, top, right, bottom, layout units inside the area

  UiRect Rect() const { return {-size * 0.5f, size * 0.5f}; }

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

  // The tallest and the widest shapes the canvas grows to (width / height).
  static constexpr float kTallestAspect = 9.0f / 21.0f;
  static constexpr float kWidestAspect = 3.0f / 4.0f;

  // `safeInsets`: left, top, right, bottom in screen pixels.
  static CanvasViewport ComputeViewport(glm::ivec2 screen, glm::vec4 safeInsets = glm::vec4(0.0f));

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Quillmoor
