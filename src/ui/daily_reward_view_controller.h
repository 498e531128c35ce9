// DailyRewardViewController: the DAILY_REWARD_VIEW: the days of the daily reward with their
// claimed marks, the countdown or the claim button, and free coins for a rewarded ad.
// DailyRewardItemController is one day. Relies on the daily reward service, the wallet, ads, sound.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/prefab.h"
#include "engine/core/weak.h"
#include "progression/daily_reward_configuration.h"
#include "ui/base_view_controller.h"

namespace Quillmoor {

class Button;
class CanvasGroup;
class DailyRewardManager;
class Text;

class DailyRewardItemController : public Component {
 public:
  // Designer data.
  Text* rewardDayTxt = nullptr;
  Text* rewardedCoinTxt = nullptr;
  RectTransform* claimedPanel = nullptr;
  RectTransform* todayMark = nullptr;  // the frame around the card of the reward to come

  // "DAY 3" for DAY_3, and the coins as a plain number.
  void OnSetup(Quillmoor::DayType dayType, int rewardedCoins);
  // Shows the claimed mark when this day (read back from the label's last digit) is among the
  // days claimed in the current cycle.
  void HandleClaimedPanel();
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
  // Fades in, makes the items once, marks the claimed days, offers today's amount, and lets the
  // free-coins button be used only when a rewarded ad is ready now.
  void OnShow() override;
  void OnClose() override;

  void OnClickClaimButton();
  // Usable once per showing: the button stays off until the view opens again.
  void OnClickFreeCoinsButton();
  void OnClickCloseButton();

  void UpdateClaimedPanelOfAllItems();

  // Run-time: the items, made once.
  std::vector<DailyRewardItemController*> listDailyRewardItemController;

 protected:
  // The countdown or the claim button, and the balance.
  void Update() override;
  // A cycle that restarts while the view is open clears the marks at once.
  void OnEnable() override;
  void OnDisable() override;

 private:
  Weak<DailyRewardManager> subscribedTo_;
  EventToken cycleRestarted_{};
};

}  // namespace Quillmoor
