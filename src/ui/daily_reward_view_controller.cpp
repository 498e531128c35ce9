// Daily reward view: the day items, the claim, the countdown and free coins. Relies on the daily
// reward service, the wallet and ads on the service holder, and the view manager.
#include "ui/daily_reward_view_controller.h"

#include "engine/storage/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/service_access.h"
#include "progression/coin_manager.h"
#include "progression/daily_reward_manager.h"
#include "progression/preference_keys.h"
#include "progression/utilities.h"
#include "services/ad_manager.h"
#include "services/services_manager.h"
#include "ui/view_manager.h"
#include "ui/view_support.h"

namespace Quillmoor {
namespace {
// Looked up afresh on each call and null when there is no services manager; the callers then fall
// back to no countdown and an amount of 0.
DailyRewardManager* DailyRewards() {
  ServicesManager* services = ServicesManager::Instance();
  return services ? services->DailyRewardManager() : nullptr;
}
}  // namespace

void DailyRewardItemController::OnSetup(Quillmoor::DayType dayType, int rewardedCoins) {
  const std::string_view name = DayTypeName(dayType);  // "DAY_3"
  const std::size_t cut = name.find('_');
  // Keeps what follows the first underscore: for "DAY_3" cut is 3 and substr(4) is "3", giving
  // "DAY 3". A name without an underscore is used whole.
  std::string label = "DAY " + std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
  for (char& c : label) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (rewardDayTxt) rewardDayTxt->SetText(label);
  if (rewardedCoinTxt) rewardedCoinTxt->SetText(IntegerText(rewardedCoins));
}

void DailyRewardItemController::HandleClaimedPanel() {
  if (!rewardDayTxt || rewardDayTxt->text().empty()) return;
  // The label is the item's only record of its day, so OnSetup must run first. One digit is read,
  // which holds for days 1 to 9: "DAY 3" gives '3' - '0' = 3.
  const int day = rewardDayTxt->text().back() - '0';
  const int claimed = PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, 0);
  // The stored index counts the days claimed so far. With 3 claimed, day 3 is marked (2 < 3) and
  // day 4 is not (3 < 3 fails).
  SetShown(claimedPanel, day - 1 < claimed);
}

void DailyRewardViewController::OnShow() {
  if (fadeGroup) FadeInGroup(fadeGroup, 0.75f, 0.0f);
  DailyRewardManager* rewards = DailyRewards();
  // The list doubles as the "already made" flag. If the service or the template is absent on one
  // showing, the list stays empty and the next showing tries again.
  if (listDailyRewardItemController.empty() && rewards && dailyRewardItemTemplate) {
    GameObject* container = dailyrewardItemsPanelTrans ? &dailyrewardItemsPanelTrans->gameObject() : &gameObject();
    for (const DailyRewardConfiguration& day : rewards->DailyRewardConfigurations()) {
      GameObject* copy = dailyRewardItemTemplate->Instantiate(container);
      DailyRewardItemController* item = copy ? copy->GetComponent<DailyRewardItemController>() : nullptr;
      if (!item) continue;
      copy->transform().SetLocalScale(glm::vec3(1.0f));
      item->OnSetup(day.DayType(), day.CoinAmount());
      // The list keeps the order of the configurations; UpdateClaimedPanelOfAllItems relies on it
      // when it compares a list position with the stored index.
      listDailyRewardItemController.push_back(item);
    }
  }
  // Has to follow the creation above, because the marks are set only on items already in the list.
  UpdateClaimedPanelOfAllItems();
  if (rewardCoinText) rewardCoinText->SetText(IntegerText(rewards ? rewards->GetCoinAmountOfCurrentDailyReward() : 0));
  if (freeCoinsButton) freeCoinsButton->SetInteractable(RewardedAdReady());
  Update();
}

void DailyRewardViewController::OnClose() {
  if (fadeGroup) fadeGroup->SetAlpha(0.0f);
  gameObject().SetActive(false);
}

void DailyRewardViewController::OnEnable() {
  DailyRewardManager* rewards = DailyRewards();
  // A set subscribedTo_ means a subscription is live, so enabling again cannot add a second one.
  if (!rewards || subscribedTo_) return;
  subscribedTo_ = rewards;
  // The callback captures this view, so the subscription must end in OnDisable before the view can
  // go away.
  cycleRestarted_ = rewards->CycleRestarted.Subscribe([this] { UpdateClaimedPanelOfAllItems(); });
}

void DailyRewardViewController::OnDisable() {
  // The service may be gone before the view. The weak reference then yields null, and the token is
  // only ever handed back to the service that issued it.
  if (DailyRewardManager* rewards = subscribedTo_.Get()) rewards->CycleRestarted.Unsubscribe(cycleRestarted_);
  subscribedTo_.Reset();
}

void DailyRewardViewController::Update() {
  DailyRewardManager* rewards = DailyRewards();
  const int remaining = rewards ? rewards->TimeRemainsTillNextReward() : 0;
  // The two conditions are exact opposites, so either the countdown or the claim button shows. At
  // 0 seconds, or without a service, it is the claim button, whose handler returns early when
  // there is no service.
  SetShown(countingPanelTrans, remaining > 0);
  SetShown(claimButtonTrans, remaining <= 0);
  if (remaining > 0 && nextRewardTimeText) nextRewardTimeText->SetText(Utilities::SecondsToTimeFormat(remaining));
  if (const CoinManager* coins = Services::Coins(); coins && totalCoinsText) {
    totalCoinsText->SetText(IntegerText(coins->TotalCoins()));
  }
}

void DailyRewardViewController::UpdateClaimedPanelOfAllItems() {
  for (DailyRewardItemController* item : listDailyRewardItemController) item->HandleClaimedPanel();
  // Today's card: the next reward, which is the first day's again once a cycle is all claimed.
  const int count = static_cast<int>(listDailyRewardItemController.size());
  int next = PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, 0);
  // With nine items and a stored index of 9, every card carries its claimed mark while today's
  // frame moves back to the first card.
  if (next >= count) next = 0;
  for (int i = 0; i < count; ++i) SetShown(listDailyRewardItemController[static_cast<std::size_t>(i)]->todayMark, i == next);
}

void DailyRewardViewController::OnClickClaimButton() {
  PlayClickSound();
  DailyRewardManager* rewards = DailyRewards();
  if (!rewards) return;
  // The button shows only while a reward is due; a second press in the same frame must not pay twice.
  if (rewards->TimeRemainsTillNextReward() > 0) return;
  // Read before the claim is recorded; the same call is made again afterwards to show the amount
  // then current.
  const int amount = rewards->GetCoinAmountOfCurrentDailyReward();
  if (CoinManager* coins = Services::Coins()) coins->AddTotalCoins(amount, 0.25f);
  rewards->HandleClaimedCurrentDailyReward();
  if (rewardCoinText) rewardCoinText->SetText(IntegerText(rewards->GetCoinAmountOfCurrentDailyReward()));
  UpdateClaimedPanelOfAllItems();
  // Swaps the button for the countdown within this press instead of at the next frame's update.
  Update();
}

void DailyRewardViewController::OnClickFreeCoinsButton() {
  PlayClickSound();
  // Switched off before the ad is requested, and also when there is no ad service; OnShow is what
  // decides its state again.
  if (freeCoinsButton) freeCoinsButton->SetInteractable(false);
  if (AdManager* ads = Services::Ads()) ads->ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
}

void DailyRewardViewController::OnClickCloseButton() {
  PlayClickSound();
  // Returns by switching views, not by loading a scene as the character view does.
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::HOME_VIEW);
}

}  // namespace Quillmoor
