// DailyRewardViewController: the DAILY_REWARD_VIEW: the nine days of the daily reward with their
// claimed marks, the countdown or the claim button, and free coins for a rewarded ad.
// DailyRewardItemController is one day. Relies on the daily reward service, the wallet, ads, sound.
#pragma once

#include <vector>

#include "engine/core/prefab.h"
#include "ui/base_view_controller.h"

namespace Quillmoor {

class Button;
class CanvasGroup;
class Text;

class DailyRewardItemController : public Component {
 public:
  // Designer data.
  Text* rewardDayTxt = nullptr;
  Text* rewardedCoinTxt = nullptr;
  RectTransform* claimedPanel = nullptr;
};

class DailyRewardViewController : public BaseViewController {
 public:
  // Designer data.
  CanvasGroup* fadeGroup = nullptr;
  RectTransform* dailyrewardItemsPanelTrans = nullptr;
  RectTransform* countingPanelTrans = nullptr;
  RectTransform* claimButtonTrans = nullptr;
  Button* freeCoinsButton = nullptr;
  Text* totalCoinsText = nullptr;
  Text* rewardCoinText = nullptr;
  Text* nextRewardTimeText = nullptr;
  const Prefab* dailyRewardItemTemplate = nullptr;  // a day; not owned

  const char* ControllerName() const override { return "DailyRewardViewController"; }
  // TODO(daily reward view): the items, claim, countdown and free coins; for now it fades in.
  void OnShow() override;
  void OnClose() override;

  // Run-time: the items, made once.
  std::vector<DailyRewardItemController*> listDailyRewardItemController;
};

}  // namespace Quillmoor
