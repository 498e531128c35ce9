// Character view: entrance and exit.
#include "ui/character_view_controller.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Quillmoor {

void CharacterViewController::OnShow() {
  if (fadeGroup) FadeInGroup(fadeGroup, 0.75f, 0.0f);
  for (RectTransform* panel : {topPanelTrans, bottomPanelTrans}) {
    if (!panel) continue;
    const glm::vec2 p = panel->anchoredPosition();
    MoveElement(panel, p, {p.x, 0.0f}, 0.5f);
  }
}

void CharacterViewController::OnClose() {
  if (fadeGroup) fadeGroup->SetAlpha(0.0f);
  if (topPanelTrans) topPanelTrans->SetAnchoredPosition({topPanelTrans->anchoredPosition().x, kHiddenTopY});
  if (bottomPanelTrans) bottomPanelTrans->SetAnchoredPosition({bottomPanelTrans->anchoredPosition().x, kHiddenBottomY});
  gameObject().SetActive(false);
}

}  // namespace Quillmoor
