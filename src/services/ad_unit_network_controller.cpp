// AdUnitNetworkController: SDK answers come in on the SDK's thread and are posted straight on;
// only the posted actions, on the main thread, read or change the wrapper.
#include "services/ad_unit_network_controller.h"

#include <utility>

#include "platform/ads/ad_sdks.h"
#include "services/ad_manager.h"
#include "services/ad_trace.h"
#include "services/services_manager.h"

namespace Quillmoor {
namespace {

// Drives one network's ads from loading to payout. Awake starts the SDK, and its completion loads
// an interstitial and a rewarded ad. The readiness queries, show routines and close handlers then
// keep both slots filled. The SDK callbacks capture only the SDK pointer and a weak handle, and
// PostTo carries their results to the main thread. A rewarded ad pays in two steps: the earned
// callback sets rewardEarned_, and the close handler reads it and reports to the AdManager.
void ReportRewardedClosed(bool completed) {
  ServicesManager* services = ServicesManager::Instance();
  // If the holder or its AdManager is absent, the closure is dropped without a report.
  if (AdManager* ads = services ? services->AdManager() : nullptr) ads->OnRewardedAdClosed(completed);
}

void TraceLoadFailed(std::string_view kind, const std::optional<AdError>& error) {
  if (!Trace::Enabled()) return;
  TraceLine line = AdTrace(kAdUnitTraceName, kind, "load_failed");
  // The error is empty when the SDK delivered neither an ad nor a reason; the trace line then has
  // no code.
  if (error) line.Add("code", error->code).Add("reason", error->message);
  line.Emit();
}

}  // namespace

// The inner lambda is mutable because fn may move a loaded ad out of its own capture, so each
// posted action is good for one run.
template <class Fn>
void AdUnitNetworkController::PostTo(AdUnitSdk* sdk, const Weak<AdUnitNetworkController>& self, Fn fn) {
  // Runs on the SDK's thread: copy the handle, never look through it here.
  sdk->PostToMainThread([self, fn = std::move(fn)]() mutable {
    if (AdUnitNetworkController* wrapper = self.Get()) fn(*wrapper);
  });
}

void AdUnitNetworkController::Awake() {
  sdk_ = AdSdks::AdUnit();
  // Without an SDK, isInitializeCompleted stays false, so both readiness queries answer false
  // without counting or loading.
  if (!sdk_) return;
  sdk_->SetIosAppPauseOnBackground(true);
  Weak<AdUnitNetworkController> self(this);
  AdUnitSdk* sdk = sdk_;
  sdk_->Initialize([sdk, self] { PostTo(sdk, self, [](AdUnitNetworkController& w) { w.OnInitializeCompleted(); }); });
}

void AdUnitNetworkController::OnDestroy() {
  if (bannerView) bannerView->Destroy();
  if (interstitialAd) interstitialAd->Destroy();
  if (rewardedAd) rewardedAd->Destroy();
}

void AdUnitNetworkController::OnInitializeCompleted() {
  isInitializeCompleted = true;
  // Both counts start at 0 in the header. Left there, the first failed query would drop to -1 and
  // request a second load while the one started here is still in flight.
  interstitialLoadCount = kLoadCountReset;
  rewardedAdLoadCount = kLoadCountReset;
  LoadInterstitialAd();
  LoadRewardedAd();
}

void AdUnitNetworkController::LoadInterstitialAd() {
  if (!sdk_) return;
  // The old ad goes before the request is sent, so the slot is empty until the answer arrives and
  // stays empty if that load fails.
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  TraceAd(kAdUnitTraceName, "interstitial", "load");
  Weak<AdUnitNetworkController> self(this);
  AdUnitSdk* sdk = sdk_;
  sdk_->LoadInterstitialAd(androidInterstitialAdID, AdRequest{},
                           [sdk, self](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>& error) {
                             PostTo(sdk, self, [ad = std::move(ad), error](AdUnitNetworkController& w) mutable {
                               w.OnInterstitialLoaded(std::move(ad), error);
                             });
                           });
}

void AdUnitNetworkController::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad,
                                                   const std::optional<AdError>& error) {
  // A null ad without an error counts as a failure too. The slot is not touched, so an ad
  // delivered by another load survives.
  if (error || !ad) {
    TraceLoadFailed("interstitial", error);
    return;  // no retry here: the readiness countdown or a show asks again
  }
  // Two loads in flight both answer; the later ad replaces the earlier one.
  if (interstitialAd && interstitialAd != ad) interstitialAd->Destroy();
  interstitialAd = std::move(ad);
  TraceAd(kAdUnitTraceName, "interstitial", "loaded");
  Weak<AdUnitNetworkController> self(this);
  AdUnitSdk* sdk = sdk_;
  // The handler belongs to this ad object, so it is attached again after every load. Reloading
  // destroys the closed ad, which happens in the posted action rather than inside the ad's own
  // callback.
  interstitialAd->OnAdFullScreenContentClosed([sdk, self] {
    PostTo(sdk, self, [](AdUnitNetworkController& w) {
      TraceAd(kAdUnitTraceName, "interstitial", "closed");
      w.interstitialLoadCount = kLoadCountReset;
      w.LoadInterstitialAd();
    });
  });
}

void AdUnitNetworkController::LoadRewardedAd() {
  if (!sdk_) return;
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  TraceAd(kAdUnitTraceName, "rewarded", "load");
  Weak<AdUnitNetworkController> self(this);
  AdUnitSdk* sdk = sdk_;
  sdk_->LoadRewardedAd(androidRewardedAdID, AdRequest{},
                       [sdk, self](std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error) {
                         PostTo(sdk, self, [ad = std::move(ad), error](AdUnitNetworkController& w) mutable {
                           w.OnRewardedLoaded(std::move(ad), error);
                         });
                       });
}

void AdUnitNetworkController::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error) {
  if (error || !ad) {
    TraceLoadFailed("rewarded", error);
    return;
  }
  if (rewardedAd && rewardedAd != ad) rewardedAd->Destroy();
  // Stored before the handlers are attached, since they go on the ad now held in the slot.
  rewardedAd = std::move(ad);
  TraceAd(kAdUnitTraceName, "rewarded", "loaded");
  Weak<AdUnitNetworkController> self(this);
  AdUnitSdk* sdk = sdk_;
  rewardedAd->OnAdFullScreenContentFailed([sdk, self](const AdError& e) {
    PostTo(sdk, self, [e](AdUnitNetworkController& w) { w.OnRewardedFailed(e); });
  });
  rewardedAd->OnAdFullScreenContentClosed([sdk, self] {
    PostTo(sdk, self, [](AdUnitNetworkController& w) { w.OnRewardedClosed(); });
  });
}

// A failed show reloads at once instead of counting down, and the fresh count of 3 keeps the next
// failed queries from adding another load straight away.
void AdUnitNetworkController::OnRewardedFailed(const AdError& error) {
  if (Trace::Enabled()) AdTrace(kAdUnitTraceName, "rewarded", "show_failed").Add("code", error.code).Emit();
  rewardedAdLoadCount = kLoadCountReset;
  LoadRewardedAd();
}

void AdUnitNetworkController::OnRewardedClosed() {
  // Only an ad the SDK said was watched to the end pays; one closed early is not completed.
  const bool completed = rewardEarned_;
  // Cleared once read, so one earned reward is reported as completed for one closure only.
  rewardEarned_ = false;
  if (Trace::Enabled()) AdTrace(kAdUnitTraceName, "rewarded", "closed").Add("completed", completed).Emit();
  ReportRewardedClosed(completed);
  rewardedAdLoadCount = kLoadCountReset;
  LoadRewardedAd();
}

bool AdUnitNetworkController::IsInterstitialAdReady() {
  if (!isInitializeCompleted) return false;
  if (interstitialAd && interstitialAd->CanShowAd()) return true;
  // From 3, failed queries leave 2, then 1, then 0; the third resets the count to 3 and reloads.
  // Since that load empties the slot first, reloading on every query would keep throwing away ads
  // about to become ready.
  if (--interstitialLoadCount <= 0) {
    interstitialLoadCount = kLoadCountReset;
    LoadInterstitialAd();
  }
  return false;
}

bool AdUnitNetworkController::IsRewardedAdReady() {
  if (!isInitializeCompleted) return false;
  if (rewardedAd && rewardedAd->CanShowAd()) return true;
  CountFailedRewardedQuery();
  return false;
}

void AdUnitNetworkController::CountFailedRewardedQuery() {
  if (--rewardedAdLoadCount <= 0) {
    rewardedAdLoadCount = kLoadCountReset;
    LoadRewardedAd();
  }
}

Routine AdUnitNetworkController::CRLoadAndShowBanner(float delay) {
  co_await Seconds{delay};
  // Checked before the wait below, which would otherwise poll every frame for as long as the
  // routine lives.
  if (!sdk_) co_return;  // no network installed: it would never initialise
  while (!isInitializeCompleted) co_await NextFrame{};
  if (bannerView) bannerView->Destroy();
  const AdSize size = sdk_->AnchoredAdaptiveBannerSize(sdk_->FullScreenWidth());
  bannerView = sdk_->CreateBannerView(androidBannerID, size, bannerPosition);
  TraceAd(kAdUnitTraceName, "banner", "load");
  // Displayed by the SDK once loaded; a failed banner load is left alone.
  bannerView->LoadAd(AdRequest{});
}

Routine AdUnitNetworkController::CRShowInterstitialAd(float delay) {
  co_await Seconds{delay};
  // Readiness is tested again because the ad may have expired or been replaced during the delay. A
  // miss loads directly and leaves the query count alone.
  if (interstitialAd && interstitialAd->CanShowAd()) {
    TraceAd(kAdUnitTraceName, "interstitial", "shown");
    interstitialAd->Show();
  } else if (isInitializeCompleted) {
    LoadInterstitialAd();
  }
}

Routine AdUnitNetworkController::CRShowRewardedAd(float delay) {
  co_await RealSeconds{delay};
  if (rewardedAd && rewardedAd->CanShowAd()) {
    TraceAd(kAdUnitTraceName, "rewarded", "shown");
    // Reset before Show so that a reward left from an earlier ad cannot pay for this one. The
    // earned callback only sets the flag; the payout waits for the close.
    rewardEarned_ = false;
    Weak<AdUnitNetworkController> self(this);
    AdUnitSdk* sdk = sdk_;
    rewardedAd->Show([sdk, self](const Reward&) {
      PostTo(sdk, self, [](AdUnitNetworkController& w) {
        TraceAd(kAdUnitTraceName, "rewarded", "rewarded");
        w.rewardEarned_ = true;
      });
    });
  } else {
    CountFailedRewardedQuery();
  }
}

void AdUnitNetworkController::HideBannerAd() {
  // Hides the view without destroying it, so HasBannerView() stays true.
  if (bannerView) bannerView->Hide();
}

}  // namespace Quillmoor
