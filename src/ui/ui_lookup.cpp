// Shown-element look-up over the UI system's last layout.
#include "ui/ui_lookup.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace Quillmoor {

std::optional<glm::vec2> FindShownElementCenter(const std::string& name) {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return std::nullopt;
  const std::optional<glm::vec2> screen = ui->FindShownElement(name);
  if (!screen) return std::nullopt;
  // Screen pixels to canvas space (origin at the centre, y up), then to reference pixels.
  const glm::vec2 canvas = Canvas::ComputeViewport(ui->screenSize()).ScreenToCanvas(*screen);
  return glm::vec2(canvas.x + Canvas::kReferenceSize.x * 0.5f, Canvas::kReferenceSize.y * 0.5f - canvas.y);
}

}  // namespace Quillmoor
