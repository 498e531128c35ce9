// SimulatedAdUnitSdk: loads and initialisation as timed tasks on the SDK's thread, and the three
// ad objects. An ad's state is atomic because the game asks CanShowAd on the main thread while the
// SDK's thread may be raising its events.
#include "platform/ads/simulated_ad_unit_sdk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Quillmoor {
namespace {

// Answers ad requests with timed tasks on the SDK's thread and shows the resulting ads on the
// shared screen. A load waits out its latency, draws for a fill and hands its callback an ad or an
// error. Banner results go back to the main thread as queued screen operations, which Advance runs
// once the worker is done. Full-screen ads go the other way: Show claims the screen, whose
// callbacks queue the reward and close events for the worker. An ad moves from loaded to showing
// to used, a refused show returns it to loaded, and destroyed is final.
enum AdState : int { kLoaded, kShowing, kUsed, kDestroyed };

}  // namespace

// Both full-screen kinds share the show: take the screen, report the end on the SDK's thread.
template <class Base>
class SimulatedFullScreenAd : public Base, public std::enable_shared_from_this<SimulatedFullScreenAd<Base>> {
 public:
  SimulatedFullScreenAd(SimulatedAdUnitSdk& sdk, AdFormat format) : sdk_(sdk), format_(format) {}

  bool CanShowAd() const override { return state_.load() == kLoaded; }

  // The state changes before the handlers go, so event tasks already queued find kDestroyed and
  // raise nothing. A destroyed ad never leaves that state, because every other change is an
  // exchange that expects kLoaded or kShowing.
  void Destroy() override {
    state_.store(kDestroyed);
    this->ClearHandlers();
  }

 protected:
  // Needs an ad owned by a shared_ptr, as ScheduleLoad creates it; shared_from_this would throw
  // otherwise. The callbacks hold self, so the ad lives on while the screen or the worker still
  // keeps one of them, even if the game drops its pointer.
  void ShowWith(std::function<void(const Reward&)> onReward) {
    auto self = this->shared_from_this();
    int expected = kLoaded;
    // Only one caller can move the ad from kLoaded to kShowing. A second Show, or one after use,
    // gets the not-ready error; after Destroy even that error is dropped.
    if (!state_.compare_exchange_strong(expected, kShowing)) {
      RaiseFailedSoon(AdError{kAdErrorNotReady, "The ad is not ready to be shown."});
      return;
    }
    const SimulatedNetworkSettings& s = sdk_.settings_;
    AdPresentation p;
    p.network = SimulatedAdUnitSdk::kNetworkLabel;
    p.format = format_;
    p.duration = format_ == AdFormat::Rewarded ? s.rewardedDuration : s.interstitialDuration;
    p.closableAfter = format_ == AdFormat::Rewarded ? 0.0 : s.interstitialClosableAfter;
    // Interstitials pass no reward function and stop here. Reward and close are both queued at the
    // worker's current time, and ties run in the order scheduled, so a finish reported before the
    // close also reaches the game first.
    auto finished = [self, onReward = std::move(onReward)] {
      if (!onReward) return;
      self->sdk_.OnSdkThreadSoon([self, onReward] {
        if (self->state_.load() != kDestroyed) onReward(Reward{"reward", 1.0});
      });
    };
    auto closed = [self](bool) {
      int showing = kShowing;
      // An exchange rather than a store: an ad destroyed while showing stays destroyed, and its
      // close event is suppressed.
      self->state_.compare_exchange_strong(showing, kUsed);
      self->sdk_.OnSdkThreadSoon([self] {
        if (self->state_.load() != kDestroyed) self->RaiseContentClosed();
      });
    };
    if (!sdk_.screen_.Present(p, std::move(finished), std::move(closed))) {
      // The screen refused the ad, so it becomes loaded again and can be shown later.
      int showing = kShowing;
      state_.compare_exchange_strong(showing, kLoaded);
      RaiseFailedSoon(AdError{kAdErrorScreenBusy, "Another full-screen ad is being shown."});
    }
  }

 private:
  void RaiseFailedSoon(AdError error) {
    auto self = this->shared_from_this();
    sdk_.OnSdkThreadSoon([self, error] {
      if (self->state_.load() != kDestroyed) self->RaiseContentFailed(error);
    });
  }

  SimulatedAdUnitSdk& sdk_;
  AdFormat format_;
  std::atomic<int> state_{kLoaded};
};

class SimulatedInterstitialAd final : public SimulatedFullScreenAd<InterstitialAd> {
 public:
  explicit SimulatedInterstitialAd(SimulatedAdUnitSdk& sdk) : SimulatedFullScreenAd(sdk, AdFormat::Interstitial) {}
  void Show() override { ShowWith(nullptr); }
};

class SimulatedRewardedAd final : public SimulatedFullScreenAd<RewardedAd> {
 public:
  explicit SimulatedRewardedAd(SimulatedAdUnitSdk& sdk) : SimulatedFullScreenAd(sdk, AdFormat::Rewarded) {}
  void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
    // A null callback still shows; there is simply nobody to tell about the reward.
    ShowWith(onUserEarnedReward ? std::move(onUserEarnedReward) : [](const Reward&) {});
  }
};

// Banner state lives on the main thread; only the fill draw happens on the SDK's thread.
class SimulatedBannerView final : public BannerView {
 public:
  // Shared with pending load tasks, which may outlive the view; they check destroyed before
  // touching the screen.
  struct State {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
  };

  SimulatedBannerView(SimulatedAdUnitSdk& sdk, std::string adUnitId, AdSize size, AdPosition position)
      : sdk_(sdk), state_(std::make_shared<State>()) {
    state_->adUnitId = std::move(adUnitId);
    state_->size = size;
    state_->position = position;
  }
  ~SimulatedBannerView() override { Destroy(); }

  void LoadAd(const AdRequest&) override {
    if (state_->destroyed || !IsAdUnitIdentifier(state_->adUnitId)) return;
    SimulatedAdUnitSdk* sdk = &sdk_;
    std::shared_ptr<State> state = state_;
    const AdFormatSimulation sim = sdk_.settings_.banner;
    // With the clock at 10.0 and a latency of 1.5, the task is due at 11.5 and runs in the first
    // Advance that reaches it. A load without a fill ends silently and leaves loaded false.
    sdk_.worker_.Schedule(sdk_.worker_.Now() + sim.loadLatency, [sdk, state, sim] {
      if (!sdk->DrawFill(sim.fillRate)) return;
      sdk->ForScreen([sdk, state] {
        if (state->destroyed) return;
        state->loaded = true;
        if (!state->hidden) sdk->screen_.ShowBanner(SimulatedAdUnitSdk::kNetworkLabel, state->position, state->size);
      });
    });
  }

  void Show() override {
    // Before the load arrives this only clears the flag, and the load then displays the banner
    // itself.
    state_->hidden = false;
    if (state_->loaded && !state_->destroyed) {
      sdk_.screen_.ShowBanner(SimulatedAdUnitSdk::kNetworkLabel, state_->position, state_->size);
    }
  }

  void Hide() override {
    state_->hidden = true;
    sdk_.screen_.HideBanner(SimulatedAdUnitSdk::kNetworkLabel);
  }

  void Destroy() override {
    // Lets the destructor follow an explicit Destroy without hiding the banner a second time.
    if (state_->destroyed) return;
    if (state_->loaded && !state_->hidden) sdk_.screen_.HideBanner(SimulatedAdUnitSdk::kNetworkLabel);
    state_->destroyed = true;
  }

 private:
  SimulatedAdUnitSdk& sdk_;
  std::shared_ptr<State> state_;
};

SimulatedAdUnitSdk::SimulatedAdUnitSdk(const SimulatedNetworkSettings& settings, AdScreen& screen,
                                       MainThreadDispatcher& mainThread, std::uint64_t seed)
    : settings_(settings), screen_(screen), mainThread_(mainThread), random_(seed) {}

// The operations run after the lock is released, so one may call ForScreen itself; what it adds
// waits for the next Advance.
void SimulatedAdUnitSdk::Advance(double realTime) {
  worker_.AdvanceTo(realTime);
  {
    std::lock_guard lock(screenOpsMutex_);
    std::swap(screenOps_, runningOps_);
  }
  for (auto& op : runningOps_) op();
  runningOps_.clear();
}

void SimulatedAdUnitSdk::Initialize(std::function<void()> onInitComplete) {
  // Once initialised, a repeated call skips the latency but is still answered from the worker at
  // the next Advance, never inside this call.
  const double due = worker_.Now() + (initialized_.load() ? 0.0 : settings_.initLatency);
  worker_.Schedule(due, [this, cb = std::move(onInitComplete)] {
    initialized_.store(true);
    if (cb) cb();
  });
}

int SimulatedAdUnitSdk::FullScreenWidth() const { return static_cast<int>(screen_.screenSize().x); }

// A width of 720 gives a height of 108, and 1080 gives 162; 1440 also gives 162 while keeping its
// full width.
AdSize SimulatedAdUnitSdk::AnchoredAdaptiveBannerSize(int width) const {
  // Portrait phones get a strip about a sixth of the width high; wider screens (a tablet's 3:4)
  // no higher than a phone's, as real adaptive banners cap their height.
  return {width, static_cast<int>(std::lround(std::min(width, 1080) * 0.15))};
}

std::unique_ptr<BannerView> SimulatedAdUnitSdk::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                  AdPosition position) {
  return std::make_unique<SimulatedBannerView>(*this, adUnitId, size, position);
}

namespace {

template <class Ad, class Callback>
void ScheduleLoad(SimulatedAdUnitSdk& sdk, SdkWorker& worker, const std::string& adUnitId, double latency,
                  std::function<bool()> fill, Callback callback) {
  // The identifier is checked now but reported only after the latency, like any other answer. An
  // invalid one or a null callback uses up no random draw.
  const bool valid = IsAdUnitIdentifier(adUnitId);
  worker.Schedule(worker.Now() + latency, [&sdk, valid, fill = std::move(fill), cb = std::move(callback)] {
    if (!cb) return;
    if (!valid) {
      cb(nullptr, AdError{kAdErrorInvalidRequest, "Invalid ad-unit identifier."});
    } else if (!fill()) {
      cb(nullptr, AdError{kAdErrorNoFill, "No fill."});
    } else {
      cb(std::make_shared<Ad>(sdk), std::nullopt);
    }
  });
}

}  // namespace

void SimulatedAdUnitSdk::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                            InterstitialLoadCallback callback) {
  const double rate = settings_.interstitial.fillRate;
  ScheduleLoad<SimulatedInterstitialAd>(*this, worker_, adUnitId, settings_.interstitial.loadLatency,
                                        [this, rate] { return DrawFill(rate); }, std::move(callback));
}

void SimulatedAdUnitSdk::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, RewardedLoadCallback callback) {
  const double rate = settings_.rewarded.fillRate;
  ScheduleLoad<SimulatedRewardedAd>(*this, worker_, adUnitId, settings_.rewarded.loadLatency,
                                    [this, rate] { return DrawFill(rate); }, std::move(callback));
}

// Rates at or beyond the ends return without advancing the generator. The comparison is strict: a
// draw of 2147483648 gives exactly 0.5 and does not fill at a rate of 0.5.
bool SimulatedAdUnitSdk::DrawFill(double fillRate) {
  if (fillRate >= 1.0) return true;
  if (fillRate <= 0.0) return false;
  // Value() reaches 1 itself, so compare below: a rate of 0.5 fills half the draws.
  return static_cast<double>(random_.NextU32()) / 4294967296.0 < fillRate;
}

void SimulatedAdUnitSdk::ForScreen(std::function<void()> op) {
  std::lock_guard lock(screenOpsMutex_);
  screenOps_.push_back(std::move(op));
}

}  // namespace Quillmoor
