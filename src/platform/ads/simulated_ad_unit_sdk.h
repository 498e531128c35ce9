// SimulatedAdUnitSdk: the ad-unit network of our own. Initialisation and loads are answered on
// the SDK's own thread after a latency, loads fill with a probability, and a shown ad takes the
// AdScreen; its events come back on the SDK's thread in a later frame. Relies on SdkWorker (the
// thread), AdScreen, MainThreadDispatcher and the engine's RandomGenerator.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/ad_unit_sdk.h"
#include "platform/ads/main_thread_dispatcher.h"
#include "platform/ads/sdk_worker.h"
#include "platform/ads/simulated_ad_settings.h"

namespace Quillmoor {

template <class Base>
class SimulatedFullScreenAd;

class SimulatedAdUnitSdk final : public AdUnitSdk {
 public:
  static constexpr const char* kNetworkLabel = "ad-unit network";
  // The network's test ad units, serving any build that has no account of its own.
  static constexpr const char* kTestBannerId = "qm-test/0000000001";
  static constexpr const char* kTestInterstitialId = "qm-test/0000000002";
  static constexpr const char* kTestRewardedId = "qm-test/0000000003";

  // screen and mainThread must outlive the SDK; the SDK must outlive every ad it hands out.
  SimulatedAdUnitSdk(const SimulatedNetworkSettings& settings, AdScreen& screen, MainThreadDispatcher& mainThread,
                     std::uint64_t seed);
  ~SimulatedAdUnitSdk() override = default;

  // Main thread, once a frame: moves the SDK's clock to realTime, waits for the work due by then
  // on the SDK's thread, then applies what that work left for the screen (loaded banners).
  void Advance(double realTime);
  bool IsInitialized() const { return initialized_.load(); }
  bool OnSdkThread() const { return worker_.OnWorkerThread(); }

  void SetIosAppPauseOnBackground(bool pause) override { iosPause_ = pause; }
  void Initialize(std::function<void()> onInitComplete) override;
  void PostToMainThread(std::function<void()> action) override { mainThread_.Post(std::move(action)); }
  int FullScreenWidth() const override;
  AdSize AnchoredAdaptiveBannerSize(int width) const override;
  std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback callback) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback callback) override;

 private:
  template <class Base>
  friend class SimulatedFullScreenAd;
  friend class SimulatedBannerView;

  // Worker side: draws whether a load fills (the generator is only touched on the SDK thread).
  bool DrawFill(double fillRate);
  // Any thread: runs fn on the SDK's thread at its next clock move.
  void OnSdkThreadSoon(std::function<void()> fn) { worker_.Schedule(worker_.Now(), std::move(fn)); }
  void ForScreen(std::function<void()> op);

  SimulatedNetworkSettings settings_;
  AdScreen& screen_;
  MainThreadDispatcher& mainThread_;
  RandomGenerator random_;
  std::atomic<bool> initialized_{false};
  bool iosPause_ = false;
  std::mutex screenOpsMutex_;
  std::vector<std::function<void()>> screenOps_;
  std::vector<std::function<void()>> runningOps_;
  SdkWorker worker_;  // last: stops first, before anything its tasks use
};

}  // namespace Quillmoor
