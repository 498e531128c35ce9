// AdManager: start-up, interstitial pacing, the rewarded readiness walk and the payout hand-off.
#include "services/ad_manager.h"

#include "engine/core/saturating.h"
#include "engine/core/trace.h"
#include "progression/coin_manager.h"
#include "services/ad_ingame_link.h"
#include "services/ad_trace.h"
#include "services/ad_unit_network_controller.h"
#include "services/placement_network_controller.h"
#include "services/services_manager.h"

namespace Quillmoor {
namespace {

// Counts play's state changes into interstitials and turns a closed rewarded ad into coins, a
// revive or the end of the attempt. Each interstitial rule has its own countdown, and the rule's
// network list is tried in order when the countdown reaches 0. For rewarded ads, IsRewardedAdReady
// must run before ShowRewardedAd, because it picks the network that the show then uses. The ad's
// close only sets two flags; the next Update reads them together with the stored target and pays
// out.
std::string_view TraceName(RewardedAdType type) {
  return type == RewardedAdType::AD_UNIT_NETWORK ? kAdUnitTraceName : kPlacementTraceName;
}

// Looked up at each payout rather than kept. Null when there is no services manager, so the caller
// has to check.
CoinManager* Wallet() {
  ServicesManager* services = ServicesManager::Instance();
  return services ? services->CoinManager() : nullptr;
}

void TraceDropped(RewardedAdTarget target, bool rewarded, std::string_view reason) {
  if (!Trace::Enabled()) return;
  TraceLine line("ad");
  line.Add("kind", "rewarded").Add("action", "dropped").Add("target", ToString(target));
  line.Add("rewarded", rewarded).Add("reason", reason).Emit();
}

}  // namespace

// The handler captures `this`, so the token must be kept for OnDisable to end the subscription.
void AdManager::OnEnable() {
  ingameStateToken_ =
      AdIngameLink::SubscribeStateChanged([this](IngameState state) { IngameManager_IngameStateChanged(state); });
}

void AdManager::OnDisable() {
  AdIngameLink::UnsubscribeStateChanged(ingameStateToken_);
  ingameStateToken_ = {};
}

void AdManager::Start() {
  // Countdowns match rules by index, so the rule list must not be shortened or reordered after
  // this.
  for (const InterstitialAdConfiguration& rule : listInterstitialAdConfiguration) {
    listIngameStateAmount.push_back(rule.ingameStateAmountWhenShowingAd);
  }
  // The banner is asked for here only; nothing hides it later.
  if (bannerAdType == BannerAdType::AD_UNIT_NETWORK) {
    if (AdUnitNetworkController* adUnit = adUnitNetworkController.Get()) {
      adUnit->StartRoutine(adUnit->CRLoadAndShowBanner(delayTimeWhenShowingBannerAd));
    }
  } else if (bannerAdType == BannerAdType::PLACEMENT_NETWORK) {
    if (PlacementNetworkController* placement = placementNetworkController.Get()) {
      placement->StartRoutine(placement->CRShowBannerAd(delayTimeWhenShowingBannerAd));
    }
  }
}

void AdManager::Update() { HandOffClosedRewardedAd(); }

void AdManager::IngameManager_IngameStateChanged(IngameState ingameState) {
  // Every rule is handled on every change: two rules counting one state can both fire.
  for (std::size_t i = 0; i < listIngameStateAmount.size(); ++i) {
    const InterstitialAdConfiguration& rule = listInterstitialAdConfiguration[i];
    if (rule.ingameStateWhenShowingAd != ingameState) continue;
    // A rule of 0 or less goes below 0 here and never meets 0 again: it never fires.
    if (--listIngameStateAmount[i] != 0) continue;
    // Refilled before any network is tried: with an amount of 3, entries 3, 6 and 9 are due
    // whether or not an ad was shown.
    listIngameStateAmount[i] = rule.ingameStateAmountWhenShowingAd;
    ShowInterstitialOf(rule, i);
  }
}

// The list order is the priority. Readiness is tested now, when the ad falls due, while the rule's
// delay is passed on to the chosen network's routine.
void AdManager::ShowInterstitialOf(const InterstitialAdConfiguration& rule, std::size_t ruleIndex) {
  for (InterstitialAdType type : rule.listInterstitialAdType) {
    if (type == InterstitialAdType::PLACEMENT_NETWORK) {
      PlacementNetworkController* placement = placementNetworkController.Get();
      if (!placement || !placement->IsInterstitialAdReady()) continue;
      placement->StartRoutine(placement->CRShowInterstitial(rule.delayTimeWhenShowingAd));
    } else {
      AdUnitNetworkController* adUnit = adUnitNetworkController.Get();
      if (!adUnit || !adUnit->IsInterstitialAdReady()) continue;
      adUnit->StartRoutine(adUnit->CRShowInterstitialAd(rule.delayTimeWhenShowingAd));
    }
    if (Trace::Enabled()) {
      const std::string_view network =
          type == InterstitialAdType::AD_UNIT_NETWORK ? kAdUnitTraceName : kPlacementTraceName;
      AdTrace(network, "interstitial", "due").Add("rule", static_cast<int>(ruleIndex)).Emit();
    }
    // Stops at the first ready network, so one due rule starts at most one ad.
    return;
  }
  // No network ready: this chance is lost; the countdown has already started again.
  if (Trace::Enabled()) {
    TraceLine("ad").Add("kind", "interstitial").Add("action", "missed").Add("rule", static_cast<int>(ruleIndex)).Emit();
  }
}

// Not a pure query: success stores the first ready network in readyAdType. When none is ready, the
// earlier choice stays as it was.
bool AdManager::IsRewardedAdReady() {
  for (RewardedAdType type : listRewardedAdType) {
    bool ready = false;
    if (type == RewardedAdType::PLACEMENT_NETWORK) {
      PlacementNetworkController* placement = placementNetworkController.Get();
      ready = placement && placement->IsRewardedAdReady();
    } else {
      AdUnitNetworkController* adUnit = adUnitNetworkController.Get();
      ready = adUnit && adUnit->IsRewardedAdReady();
    }
    if (ready) {
      readyAdType = type;
      if (Trace::Enabled()) AdTrace(TraceName(type), "rewarded", "ready").Emit();
      return true;
    }
  }
  return false;
}

void AdManager::ShowRewardedAd(Quillmoor::RewardedAdTarget adTarget) {
  // Kept until the ad closes, since the close reports only whether it was completed. A further
  // request before then replaces it.
  rewardedAdTarget = adTarget;
  if (Trace::Enabled()) AdTrace(TraceName(readyAdType), "rewarded", "show").Add("target", ToString(adTarget)).Emit();
  if (readyAdType == RewardedAdType::AD_UNIT_NETWORK) {
    if (AdUnitNetworkController* adUnit = adUnitNetworkController.Get()) {
      adUnit->StartRoutine(adUnit->CRShowRewardedAd(delayTimeWhenShowingRewardedAd));
    }
  } else if (PlacementNetworkController* placement = placementNetworkController.Get()) {
    placement->StartRoutine(placement->CRShowRewardedAd(delayTimeWhenShowingRewardedAd));
  }
}

// Only records the outcome; wallet and play are touched later, from Update. A second close before
// that hand-off overwrites the first.
void AdManager::OnRewardedAdClosed(bool isCompleted) {
  isCalledback = true;
  isRewarded = isCompleted;
}

void AdManager::HandOffClosedRewardedAd() {
  if (!isCalledback) return;
  // Cleared before any of the exits below, so one close is handled once, even when its outcome is
  // dropped.
  isCalledback = false;
  const Quillmoor::RewardedAdTarget target = rewardedAdTarget;
  if (target == Quillmoor::RewardedAdTarget::REVIVE_PLAYER) {
    // After a decline or a timed-out offer the attempt has ended (or the scene has gone): a late
    // outcome must neither restart play behind the end view nor end it a second time.
    if (!AdIngameLink::IsReviveOffered()) {
      TraceDropped(target, isRewarded, "no revive offer open");
      return;
    }
    if (Trace::Enabled()) TraceLine("ad").Add("kind", "rewarded").Add("action", "paid").Add("target", ToString(target)).Add("rewarded", isRewarded).Emit();
    if (isRewarded) {
      AdIngameLink::ContinueGame();
    } else {
      // An unfinished revive ad counts as a refusal and ends the attempt.
      AdIngameLink::GameOver();
    }
    return;
  }
  // A coin ad closed early pays nothing and, unlike a missing wallet, leaves no trace.
  if (!isRewarded) return;
  CoinManager* coins = Wallet();
  if (!coins) {
    TraceDropped(target, isRewarded, "no wallet");
    return;
  }
  int amount = 0;
  if (target == Quillmoor::RewardedAdTarget::GET_FREE_COINS) {
    // Read once, so the trace below reports the same figure that was added.
    amount = coins->GetRewardedCoins();
    coins->AddTotalCoins(amount, delayTimeWhenRewardingCoins);
  } else {
    const int collected = coins->CollectedCoins();
    amount = collected;
    // With 40 coins collected the routine gets 40 and 80, while the trace records 40, the extra
    // part.
    coins->StartRoutine(coins->CRUpdateCoins(1, collected, SaturatingAdd(collected, collected), delayTimeWhenRewardingCoins));
  }
  if (Trace::Enabled()) {
    TraceLine("ad").Add("kind", "rewarded").Add("action", "paid").Add("target", ToString(target)).Add("amount", amount).Emit();
  }
}

}  // namespace Quillmoor
