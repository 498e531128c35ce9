// Daily reward view: entrance and exit.
#include "ui/daily_reward_view_controller.h"

#include "engine/ui/canvas_group.h"

namespace Quillmoor {

void DailyRewardViewController::OnShow() {
  if (fadeGroup) FadeInGroup(fadeGroup, 0.75f, 0.0f);
}

void DailyRewardViewController::OnClose() {
  if (fadeGroup) fadeGroup->SetAlpha(0.0f);
  gameObject().SetActive(false);
}

}  // namespace Quillmoor
