// Shown-element look-up over the UI system's last layout.
#include "ui/ui_lookup.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace Quillmoor {

std::optional<glm::vec2> FindShownElementOnScreen(UiSystem& ui, const std::string& name) {
  const std::optional<glm::vec2> at = ui.FindShownElement(name);
  // A side button parked past the screen's edge is laid out but not shown.
  const glm::vec2 size(ui.screenSize());
  if (!at || at->x < 0.0f || at->y < 0.0f || at->x > size.x || at->y > size.y) return std::nullopt;
  return at;
}

float ScriptPixelsPerScreenPixel(glm::ivec2 screen) {
  return screen.x > 0 ? Canvas::kReferenceSize.x / static_cast<float>(screen.x) : 1.0f;
}

float ReferencePixelsPerScreenPixel() {
  const UiSystem* ui = UiSystem::Current();
  const float scale = ui ? Canvas::ComputeViewport(ui->screenSize()).scale : 1.0f;
  return scale > 0.0f ? 1.0f / scale : 1.0f;
}

std::optional<glm::vec2> FindShownElementCenter(const std::string& name) {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return std::nullopt;
  const std::optional<glm::vec2> screen = FindShownElementOnScreen(*ui, name);
  if (!screen) return std::nullopt;
  return *screen * ScriptPixelsPerScreenPixel(ui->screenSize());
}

}  // namespace Quillmoor
