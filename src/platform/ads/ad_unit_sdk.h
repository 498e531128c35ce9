// The ad-unit network's SDK as the game sees it: initialise with a callback, load interstitial
// and rewarded ads per ad-unit identifier with a callback, ask and show, events on each ad, and a
// banner view. Callbacks and events arrive on the SDK's own thread, never the main thread; the
// SDK offers PostToMainThread to move work over. The SDK outlives every ad object it hands out.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"

namespace Quillmoor {

// Events of one full-screen ad. Subscribing and raising are safe from any thread; handlers run
// on the raising thread (the SDK's).
class FullScreenAdEvents {
 public:
  void OnAdFullScreenContentClosed(std::function<void()> handler);
  void OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler);

  // SDK side.
  void RaiseContentClosed();
  void RaiseContentFailed(const AdError& error);
  void ClearHandlers();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> closed_;
  std::vector<std::function<void(const AdError&)>> failed_;
};

class InterstitialAd : public FullScreenAdEvents {
 public:
  virtual ~InterstitialAd() = default;
  // Loaded, not shown yet and not destroyed. Any thread.
  virtual bool CanShowAd() const = 0;
  // Main thread. A failure to show is reported through the content-failed event.
  virtual void Show() = 0;
  // No event is raised after this.
  virtual void Destroy() = 0;
};

class RewardedAd : public FullScreenAdEvents {
 public:
  virtual ~RewardedAd() = default;
  virtual bool CanShowAd() const = 0;
  // onUserEarnedReward runs on the SDK's thread once the ad has been watched to the end, before
  // the content-closed event; an ad closed early never calls it.
  virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
  virtual void Destroy() = 0;
};

// Displayed by the SDK as soon as it has loaded (unless hidden). Main thread.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

class AdUnitSdk {
 public:
  // On a load error the ad is null and the error set; otherwise the ad is set.
  using InterstitialLoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  using RewardedLoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

  virtual ~AdUnitSdk() = default;

  // iOS option: pause the app while a full-screen ad is up. Kept; this screen always pauses.
  virtual void SetIosAppPauseOnBackground(bool pause) = 0;
  virtual void Initialize(std::function<void()> onInitComplete) = 0;
  // Runs action on the main thread in a coming frame. Any thread.
  virtual void PostToMainThread(std::function<void()> action) = 0;

  virtual int FullScreenWidth() const = 0;
  // The anchored adaptive banner size for the current orientation at this width.
  virtual AdSize AnchoredAdaptiveBannerSize(int width) const = 0;
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;

  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback callback) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback callback) = 0;
};

// "<account>/<ten digits>", the form of this network's ad-unit identifiers.
bool IsAdUnitIdentifier(const std::string& id);

}  // namespace Quillmoor
