// Canvas scaling and the registry of enabled canvases and event systems.
#include "engine/ui/canvas.h"

#include <algorithm>

namespace Quillmoor {

// The registry is built on the first call and shared from then on, so components may register
// without depending on static initialisation order across source files.
UiRegistry& UiRegistry::Get() {
  static UiRegistry registry;
  return registry;
}

CanvasViewport Canvas::ComputeViewport(glm::ivec2 screen, glm::vec4 safeInsets) {
  CanvasViewport v;
  v.screen = screen;
  const glm::vec2 s(std::max(screen.x, 0), std::max(screen.y, 0));
  v.scale = std::min(s.x / kReferenceSize.x, s.y / kReferenceSize.y);
  if (v.scale <= 0.0f) {
    v.size = kReferenceSize;
    v.offset = s * 0.5f;
    return v;
  }
  // Grown to the screen's shape, within the tallest and the widest shape.
  v.size = glm::min(s / v.scale, glm::vec2(kReferenceSize.y * kWidestAspect, kReferenceSize.x / kTallestAspect));
  v.offset = (s - v.size * v.scale) * 0.5f;
  // Insets reach into the area only past the bars.
  const glm::vec4 bars(v.offset.x, v.offset.y, v.offset.x, v.offset.y);
  v.safeInsets = glm::max(safeInsets - bars, glm::vec4(0.0f)) / v.scale;
  // Never more than a third of the area on a side: a bad report must not squeeze the views away.
  v.safeInsets = glm::min(v.safeInsets, glm::vec4(v.size.x, v.size.y, v.size.x, v.size.y) / 3.0f);
  return v;
}

glm::vec2 CanvasViewport::CanvasToScreen(glm::vec2 p) const { return canvasToScreen().Apply(p); }

glm::vec2 CanvasViewport::ScreenToCanvas(glm::vec2 s) const {
  // A screen with a zero side has scale 0, which has no inverse, so every point maps to the
  // origin.
  if (scale <= 0.0f) return glm::vec2(0.0f);
  return canvasToScreen().Inverse(s);
}

UiAffine CanvasViewport::canvasToScreen() const {
  const glm::vec2 centre = offset + size * scale * 0.5f;
  return UiAffine::Translate(centre) * UiAffine::Scale({scale, -scale});
}

void Canvas::OnEnable() { UiRegistry::Get().canvases.push_back(this); }

void Canvas::OnDisable() { std::erase(UiRegistry::Get().canvases, this); }

}  // namespace Quillmoor
