// AdManager: the ad orchestration service on the service holder. It requests the banner at
// start-up, shows interstitials after configured numbers of entries into configured in-game
// states, finds a ready rewarded ad for the views, shows it, and pays out what a closed rewarded
// ad earned in its next per-frame update (never inside a network callback).
// Relies on the two network wrappers, the coin wallet, and play through AdIngameLink.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "services/ad_configuration.h"

namespace Quillmoor {

class AdUnitNetworkController;
class PlacementNetworkController;

class AdManager : public Component {
 public:
  // Designer data.
  BannerAdType bannerAdType = BannerAdType::NONE;
  float delayTimeWhenShowingBannerAd = 0.5f;
  std::vector<InterstitialAdConfiguration> listInterstitialAdConfiguration;
  float delayTimeWhenShowingRewardedAd = 0.25f;
  float delayTimeWhenRewardingCoins = 0.5f;
  std::vector<RewardedAdType> listRewardedAdType;
  // Scene references (the wrappers on the same holder).
  Weak<AdUnitNetworkController> adUnitNetworkController;
  Weak<PlacementNetworkController> placementNetworkController;

  // True when one of the listed networks has a rewarded ad ready; remembers which in ReadyAdType().
  // Asking the ad-unit network may start a reload as a side effect.
  bool IsRewardedAdReady();
  // Shows a rewarded ad on ReadyAdType()'s network, paying for adTarget once it closes. Readiness
  // is not asked again: callers offer the button only after IsRewardedAdReady() said yes.
  void ShowRewardedAd(Quillmoor::RewardedAdTarget adTarget);
  // The wrappers' report of a closed rewarded ad; processed in the next per-frame update. A second
  // report before then replaces the first.
  void OnRewardedAdClosed(bool isCompleted);

  // Run-time state, read-only.
  const std::vector<int>& ListIngameStateAmount() const { return listIngameStateAmount; }
  RewardedAdType ReadyAdType() const { return readyAdType; }
  Quillmoor::RewardedAdTarget RewardedAdTarget() const { return rewardedAdTarget; }
  bool IsCalledback() const { return isCalledback; }
  bool IsRewarded() const { return isRewarded; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void IngameManager_IngameStateChanged(IngameState ingameState);
  // The first ready network of the rule shows its interstitial after the rule's delay.
  void ShowInterstitialOf(const InterstitialAdConfiguration& rule, std::size_t ruleIndex);
  void HandOffClosedRewardedAd();

  std::vector<int> listIngameStateAmount;  // one countdown per rule, same index
  RewardedAdType readyAdType = RewardedAdType::PLACEMENT_NETWORK;
  Quillmoor::RewardedAdTarget rewardedAdTarget = Quillmoor::RewardedAdTarget::GET_FREE_COINS;
  bool isCalledback = false;
  bool isRewarded = false;
  EventToken ingameStateToken_;
};

}  // namespace Quillmoor
