// Leaderboard view: entrance and exit.
#include "ui/leaderboard_view_controller.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/view_support.h"

namespace Quillmoor {

void LeaderboardViewController::OnShow() {
  if (fadeGroup) FadeInGroup(fadeGroup, 0.75f, 0.0f);
  SetShown(servicesUnavailablePanelTrans, false);
  SetShown(setUsernamePanelTrans, false);
  SetShown(leaderboardPanelTrans, false);
}

void LeaderboardViewController::OnClose() {
  for (LeaderboardItemController* row : listLeaderboardItemController) SetShown(row, false);
  if (fadeGroup) fadeGroup->SetAlpha(0.0f);
  gameObject().SetActive(false);
}

}  // namespace Quillmoor
