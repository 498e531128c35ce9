// PlacementNetworkController: the wrapper of the placement network. It initialises the SDK once
// (again at once after a failure), keeps the interstitial and rewarded placements loaded, keeps one
// ready flag per placement, shows after a delay and reports a closed rewarded ad to the ad
// orchestration. The SDK calls it on the main thread. Relies on the SDK installed in AdSdks (idle
// without one) and on ServicesManager for the report.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "platform/ads/placement_sdk.h"

namespace Quillmoor {

class PlacementNetworkController : public Component,
                                   public IPlacementInitializationListener,
                                   public IPlacementLoadListener,
                                   public IPlacementShowListener {
 public:
  static constexpr float kBannerRetrySeconds = 5.0f;

  // Designer data; the game identifier is a release setting.
  std::string androidGameID;
  std::string androidBannerID = "Banner_Android";
  PlacementBannerPosition bannerPosition = PlacementBannerPosition::BOTTOM_CENTER;
  std::string androidInterstitialID = "Interstitial_Android";
  std::string androidRewardedID = "Rewarded_Android";

  const std::string& GameID() const { return androidGameID; }
  const std::string& BannerID() const { return androidBannerID; }
  const std::string& InterstitialID() const { return androidInterstitialID; }
  const std::string& RewardedID() const { return androidRewardedID; }

  // The placement has loaded and has not been used since.
  bool IsInterstitialAdReady() const { return isInterstitialAdReady; }
  bool IsRewardedAdReady() const { return isRewardedVideoAdReady; }

  Routine CRShowBannerAd(float delay);
  // Neither tests readiness: the orchestration has.
  Routine CRShowInterstitial(float delay);
  Routine CRShowRewardedAd(float delay);

  // Entry points nothing in the game calls.
  void ShowBannerAd(float delay) { StartRoutine(CRShowBannerAd(delay)); }
  void HideBannerAd();
  void ShowInterstitialAd(float delay) { StartRoutine(CRShowInterstitial(delay)); }
  void ShowRewardedAd(float delay) { StartRoutine(CRShowRewardedAd(delay)); }

  // Listener calls of the SDK.
  void OnInitializationComplete() override;
  void OnInitializationFailed(PlacementInitializationError error, const std::string& message) override;
  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, PlacementLoadError error, const std::string& message) override;
  void OnAdShowComplete(const std::string& placementId, ShowCompletionState state) override;
  void OnAdShowFailure(const std::string& placementId, PlacementShowError error, const std::string& message) override;
  void OnAdShowStart(const std::string&) override {}
  void OnAdShowClick(const std::string&) override {}

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Initialize();
  void Load(const std::string& placementId);
  // Clears the ready flag of that placement (interstitial, or else rewarded).
  void ClearFlagOf(const std::string& placementId);

  PlacementSdk* sdk_ = nullptr;
  bool isInterstitialAdReady = false;
  bool isRewardedVideoAdReady = false;
};

}  // namespace Quillmoor
