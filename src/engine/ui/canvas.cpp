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

CanvasViewport Canvas::ComputeViewport(glm::ivec2 screen) {
  CanvasViewport v;
  v.screen = screen;
  const glm::vec2 s(std::max(screen.x, 0), std::max(screen.y, 0));
  // The smaller ratio keeps the whole reference area visible: a 1080x2400 screen gives min(1,
  // 1.25) = 1, and the 480 spare pixels split into an offset of (0, 240).
  v.scale = std::min(s.x / kReferenceSize.x, s.y / kReferenceSize.y);
  v.offset = (s - kReferenceSize * v.scale) * 0.5f;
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
  const glm::vec2 centre = offset + Canvas::kReferenceSize * scale * 0.5f;
  // The negative y scale turns canvas y up into screen y down about the centre.
  return UiAffine::Translate(centre) * UiAffine::Scale({scale, -scale});
}

void Canvas::OnEnable() { UiRegistry::Get().canvases.push_back(this); }

void Canvas::OnDisable() { std::erase(UiRegistry::Get().canvases, this); }

}  // namespace Quillmoor
