// PlacementNetworkController: the listener table and the three show routines.
#include "services/placement_network_controller.h"

#include "engine/core/time.h"
#include "platform/ads/ad_sdks.h"
#include "services/ad_manager.h"
#include "services/ad_trace.h"
#include "services/services_manager.h"

namespace Quillmoor {

// Drives the interstitial, rewarded and banner placements through one SDK pointer fetched on
// waking; while it is null, the calls here do nothing with the SDK. Start leads to Initialize,
// whose success callback loads the interstitial and rewarded placements. OnAdLoaded then raises
// the matching ready flag, and a closed or failed show lowers it and loads that placement again.
// The banner has no flag: its routine polls the SDK instead. In the flag handling, an identifier
// other than androidInterstitialID counts as rewarded.
void PlacementNetworkController::Awake() { sdk_ = AdSdks::Placement(); }

void PlacementNetworkController::Start() {
  // The flags are reset before Initialize hands this object to the SDK, so a callback can only
  // change them afterwards.
  isInterstitialAdReady = false;
  isRewardedVideoAdReady = false;
  Initialize();
}

void PlacementNetworkController::OnDestroy() {
  // The SDK was given this object as listener by Initialize, Load and the show routines, so it
  // must be taken off before the object goes away. The cast picks one of the three listener bases.
  if (sdk_) sdk_->RemoveListener(ListenerObject(static_cast<IPlacementLoadListener*>(this)));
}

void PlacementNetworkController::Initialize() {
  if (sdk_) sdk_->Initialize(androidGameID, false, this);
}

void PlacementNetworkController::Load(const std::string& placementId) {
  if (!sdk_) return;
  TraceAd(kPlacementTraceName, placementId == androidInterstitialID ? "interstitial" : "rewarded", "load");
  sdk_->Load(placementId, this);
}

void PlacementNetworkController::ClearFlagOf(const std::string& placementId) {
  if (placementId == androidInterstitialID) {
    isInterstitialAdReady = false;
  } else {
    isRewardedVideoAdReady = false;
  }
}

void PlacementNetworkController::OnInitializationComplete() {
  // Loads start from here, not from Start, because the SDK has to be initialised first.
  Load(androidInterstitialID);
  Load(androidRewardedID);
}

void PlacementNetworkController::OnInitializationFailed(PlacementInitializationError, const std::string& message) {
  if (Trace::Enabled()) AdTrace(kPlacementTraceName, "sdk", "init_failed").Add("reason", message).Emit();
  Initialize();
}

void PlacementNetworkController::OnAdLoaded(const std::string& placementId) {
  const bool interstitial = placementId == androidInterstitialID;
  if (interstitial) {
    isInterstitialAdReady = true;
  } else {
    isRewardedVideoAdReady = true;
  }
  TraceAd(kPlacementTraceName, interstitial ? "interstitial" : "rewarded", "loaded");
}

void PlacementNetworkController::OnAdFailedToLoad(const std::string& placementId, PlacementLoadError,
                                                  const std::string& message) {
  ClearFlagOf(placementId);
  if (Trace::Enabled()) {
    AdTrace(kPlacementTraceName, placementId == androidInterstitialID ? "interstitial" : "rewarded", "load_failed")
        .Add("reason", message)
        .Emit();
  }
  // The SDK joins a load asked for while one is in flight, so this never stacks up requests.
  Load(androidInterstitialID);
  Load(androidRewardedID);
}

void PlacementNetworkController::OnAdShowComplete(const std::string& placementId, ShowCompletionState state) {
  // Only the shown placement is used up; clearing the other flag too would leave a loaded ad
  // marked not ready with no load coming to set it again.
  ClearFlagOf(placementId);
  if (placementId == androidRewardedID) {
    const bool completed = state == ShowCompletionState::COMPLETED;
    if (Trace::Enabled()) AdTrace(kPlacementTraceName, "rewarded", "closed").Add("completed", completed).Emit();
    ServicesManager* services = ServicesManager::Instance();
    // The rewarded flag is already cleared and the reload not yet asked for, so the ad manager
    // sees the ad as not ready during this call. Without a services holder or ad manager the
    // result is dropped, but the reload still follows.
    if (AdManager* ads = services ? services->AdManager() : nullptr) ads->OnRewardedAdClosed(completed);
    Load(androidRewardedID);
  } else {
    TraceAd(kPlacementTraceName, "interstitial", "closed");
    Load(androidInterstitialID);
  }
}

void PlacementNetworkController::OnAdShowFailure(const std::string& placementId, PlacementShowError,
                                                 const std::string& message) {
  ClearFlagOf(placementId);
  const bool rewarded = placementId == androidRewardedID;
  if (Trace::Enabled()) AdTrace(kPlacementTraceName, rewarded ? "rewarded" : "interstitial", "show_failed").Add("reason", message).Emit();
  // Only the placement that failed to show is loaded again; the other keeps its flag and its
  // loaded ad.
  Load(rewarded ? androidRewardedID : androidInterstitialID);
}

Routine PlacementNetworkController::CRShowBannerAd(float delay) {
  float timer = 0.0f;
  co_await Seconds{delay};
  // Tested once after the wait; nothing later in the routine checks the pointer again.
  if (!sdk_) co_return;
  for (;;) {
    if (sdk_->BannerIsLoaded()) {
      sdk_->BannerSetPosition(bannerPosition);
      sdk_->BannerShow(androidBannerID);
      TraceAd(kPlacementTraceName, "banner", "shown");
      co_return;
    }
    co_await NextFrame{};
    timer += Time::DeltaTime();
    // The timer gathers frame time only while the banner is not loaded, so the first load request
    // comes five seconds after the delay, about 250 frames at 0.02 seconds each, and repeats at
    // that interval until the banner can be shown.
    if (timer >= kBannerRetrySeconds) {
      timer = 0.0f;
      TraceAd(kPlacementTraceName, "banner", "load");
      sdk_->BannerLoad(androidBannerID);
    }
  }
}

Routine PlacementNetworkController::CRShowInterstitial(float delay) {
  co_await Seconds{delay};
  if (!sdk_) co_return;
  // Traced before the SDK answers, so a "show_failed" line can follow this "shown" line.
  TraceAd(kPlacementTraceName, "interstitial", "shown");
  sdk_->Show(androidInterstitialID, this);
}

Routine PlacementNetworkController::CRShowRewardedAd(float delay) {
  co_await Seconds{delay};
  if (!sdk_) co_return;
  TraceAd(kPlacementTraceName, "rewarded", "shown");
  // The outcome comes back through OnAdShowComplete or OnAdShowFailure, since this object is
  // passed as the listener.
  sdk_->Show(androidRewardedID, this);
}

void PlacementNetworkController::HideBannerAd() {
  if (sdk_) sdk_->BannerHide();
}

}  // namespace Quillmoor
