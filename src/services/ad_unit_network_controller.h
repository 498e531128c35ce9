// AdUnitNetworkController: the wrapper of the ad-unit network. It initialises the SDK once, keeps
// an interstitial and a rewarded ad loaded, answers readiness (reloading after every third failed
// query), shows ads after a delay and reports a closed rewarded ad to the ad orchestration.
// The SDK answers on a thread of its own: every answer is posted to the main thread first, holding
// only a Weak<> handle, so an answer for a wrapper that is gone does nothing.
// Relies on the SDK installed in AdSdks (idle without one) and on ServicesManager for the report.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "platform/ads/ad_unit_sdk.h"

namespace Quillmoor {

class AdUnitNetworkController : public Component {
 public:
  static constexpr int kLoadCountReset = 3;

  // Designer data; the identifiers are release settings.
  std::string androidBannerID;
  AdPosition bannerPosition = AdPosition::Bottom;
  std::string androidInterstitialAdID;
  std::string androidRewardedAdID;

  // True when the interstitial can be shown; otherwise counts a failed query, and every third one
  // (after a reset to 3) asks for a fresh load. False until initialisation has completed.
  bool IsInterstitialAdReady();
  bool IsRewardedAdReady();

  Routine CRLoadAndShowBanner(float delay);
  Routine CRShowInterstitialAd(float delay);
  // Waits in real time: the request may come while the game is about to pause.
  Routine CRShowRewardedAd(float delay);

  // Entry points nothing in the game calls; each starts the matching routine on this wrapper.
  void ShowBannerAd(float delay) { StartRoutine(CRLoadAndShowBanner(delay)); }
  void HideBannerAd();
  void ShowInterstitialAd(float delay) { StartRoutine(CRShowInterstitialAd(delay)); }
  void ShowRewardedAd(float delay) { StartRoutine(CRShowRewardedAd(delay)); }

  void LoadInterstitialAd();
  void LoadRewardedAd();

  // Run-time state, read-only.
  bool IsInitializeCompleted() const { return isInitializeCompleted; }
  int InterstitialLoadCount() const { return interstitialLoadCount; }
  int RewardedAdLoadCount() const { return rewardedAdLoadCount; }
  bool HasInterstitialAd() const { return interstitialAd != nullptr; }
  bool HasRewardedAd() const { return rewardedAd != nullptr; }
  bool HasBannerView() const { return bannerView != nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Runs fn(*this) on the main thread in a coming frame, if this wrapper still exists then.
  template <class Fn>
  static void PostTo(AdUnitSdk* sdk, const Weak<AdUnitNetworkController>& self, Fn fn);

  void OnInitializeCompleted();
  void OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>& error);
  void OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error);
  void OnRewardedClosed();
  void OnRewardedFailed(const AdError& error);
  // A failed query or show: counts down, and reloads (count back at 3) when it runs out.
  void CountFailedRewardedQuery();

  AdUnitSdk* sdk_ = nullptr;
  std::unique_ptr<BannerView> bannerView;
  std::shared_ptr<InterstitialAd> interstitialAd;
  std::shared_ptr<RewardedAd> rewardedAd;
  int interstitialLoadCount = 0;
  int rewardedAdLoadCount = 0;
  bool isInitializeCompleted = false;
  // Set when the SDK reports the viewer earned the reward of the ad being shown.
  bool rewardEarned_ = false;
};

}  // namespace Quillmoor
