// Scripted fakes of the two ad SDKs for tests: every request is recorded, and the test decides
// when and how each is answered (and on which thread). Installing them goes through AdSdks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_unit_sdk.h"
#include "platform/ads/main_thread_dispatcher.h"
#include "platform/ads/placement_sdk.h"

namespace Quillmoor::testing {

// Holds the callbacks and listeners that code under test gives to an ad SDK until a test chooses
// to run them. On the ad-unit side, load requests queue up; answering takes the oldest and, on a
// fill, gives the same ad object to the callback and to the test, which then drives the ad's show
// and close. The placement side has no queue: it keeps the latest listener of each kind for the
// test to call directly, next to an ordered log of calls. Banner views write to records they share
// with the SDK.
class FakeInterstitialAd : public InterstitialAd {
 public:
  bool canShow = true;
  bool destroyed = false;
  int shows = 0;
  bool CanShowAd() const override { return canShow && !destroyed; }
  void Show() override {
    ++shows;
    canShow = false;
  }
  void Destroy() override {
    destroyed = true;
    ClearHandlers();
  }
};

class FakeRewardedAd : public RewardedAd {
 public:
  bool canShow = true;
  bool destroyed = false;
  int shows = 0;
  // Empty until Show hands over the reward callback. Show parks it here without running it, so a
  // test can pick the moment and the thread.
  std::function<void(const Reward&)> onReward;
  bool CanShowAd() const override { return canShow && !destroyed; }
  void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
    ++shows;
    canShow = false;
    onReward = std::move(onUserEarnedReward);
  }
  void Destroy() override {
    destroyed = true;
    ClearHandlers();
  }
  // What the SDK's thread would do at the end of a show, on the calling thread.
  void WatchToEnd() {
    // The reward goes out before the close, so a close handler can already see whether one was
    // earned. The check covers a show given an empty callback.
    if (onReward) onReward(Reward{"reward", 1.0});
    RaiseContentClosed();
  }
  // Skips onReward, so the close event is all that the code under test hears.
  void CloseEarly() { RaiseContentClosed(); }
};

// What became of one banner view; kept by the fake SDK, so it outlives the view.
struct FakeBannerRecord {
  std::string adUnitId;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  int loads = 0, shows = 0, hides = 0;
  bool destroyed = false;
};

class FakeBannerView : public BannerView {
 public:
  explicit FakeBannerView(std::shared_ptr<FakeBannerRecord> record) : record_(std::move(record)) {}
  void LoadAd(const AdRequest&) override { ++record_->loads; }
  void Show() override { ++record_->shows; }
  void Hide() override { ++record_->hides; }
  // Sets a flag and nothing else. Deleting the view without calling this leaves the flag false, so
  // a test can tell the two apart.
  void Destroy() override { record_->destroyed = true; }

 private:
  std::shared_ptr<FakeBannerRecord> record_;
};

class FakeAdUnitSdk : public AdUnitSdk {
 public:
  // One callback is set, matching the vector the entry sits in; the other is null.
  struct Load {
    std::string adUnitId;
    InterstitialLoadCallback interstitial;
    RewardedLoadCallback rewarded;
  };

  MainThreadDispatcher mainThread;
  std::vector<std::function<void()>> initCallbacks;
  std::vector<Load> interstitialLoads;  // unanswered, oldest first
  std::vector<Load> rewardedLoads;
  // Requests made so far. Answering does not lower them: after two loads and one answer the count
  // is 2 and the vector holds 1.
  int interstitialLoadCount = 0, rewardedLoadCount = 0;
  std::vector<std::shared_ptr<FakeBannerRecord>> banners;
  bool iosPause = false;

  void SetIosAppPauseOnBackground(bool pause) override { iosPause = pause; }
  void Initialize(std::function<void()> onInitComplete) override { initCallbacks.push_back(std::move(onInitComplete)); }
  void PostToMainThread(std::function<void()> action) override { mainThread.Post(std::move(action)); }
  int FullScreenWidth() const override { return 1080; }
  AdSize AnchoredAdaptiveBannerSize(int width) const override { return {width, 160}; }
  std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override {
    auto record = std::make_shared<FakeBannerRecord>();
    record->adUnitId = adUnitId;
    record->size = size;
    record->position = position;
    banners.push_back(record);
    return std::make_unique<FakeBannerView>(record);
  }
  void LoadInterstitialAd(const std::string& id, const AdRequest&, InterstitialLoadCallback cb) override {
    ++interstitialLoadCount;
    interstitialLoads.push_back({id, std::move(cb), nullptr});
  }
  void LoadRewardedAd(const std::string& id, const AdRequest&, RewardedLoadCallback cb) override {
    ++rewardedLoadCount;
    rewardedLoads.push_back({id, nullptr, std::move(cb)});
  }

  // Answers on the calling thread (a test may call these from a thread of its own).
  void CompleteInitialization() {
    // The list is emptied before any callback runs, so a callback that calls Initialize again adds
    // to a fresh list and waits for the next completion.
    auto callbacks = std::move(initCallbacks);
    initCallbacks.clear();
    for (auto& cb : callbacks) cb();
  }
  // The oldest unanswered load: an ad (returned) or no fill (null).
  std::shared_ptr<FakeInterstitialAd> AnswerInterstitial(bool fill) {
    // A load must be pending, since front() on an empty vector is undefined. The entry leaves the
    // queue before its callback runs, so a callback that loads again at once appends behind the
    // remaining requests.
    Load load = std::move(interstitialLoads.front());
    interstitialLoads.erase(interstitialLoads.begin());
    if (!fill) {
      load.interstitial(nullptr, AdError{kAdErrorNoFill, "No fill."});
      return nullptr;
    }
    auto ad = std::make_shared<FakeInterstitialAd>();
    load.interstitial(ad, std::nullopt);
    return ad;
  }
  std::shared_ptr<FakeRewardedAd> AnswerRewarded(bool fill) {
    // Same precondition and order as AnswerInterstitial.
    Load load = std::move(rewardedLoads.front());
    rewardedLoads.erase(rewardedLoads.begin());
    if (!fill) {
      load.rewarded(nullptr, AdError{kAdErrorNoFill, "No fill."});
      return nullptr;
    }
    auto ad = std::make_shared<FakeRewardedAd>();
    load.rewarded(ad, std::nullopt);
    return ad;
  }
};

class FakePlacementSdk : public PlacementSdk {
 public:
  struct Call {
    std::string what;  // "init", "load", "show", "banner_load", "banner_show", "banner_hide"
    std::string id;
  };
  std::vector<Call> calls;
  // Borrowed pointers, null until the matching call and replaced by the next one. RemoveListener
  // leaves them set, so do not call through them once the listener is destroyed.
  IPlacementInitializationListener* initListener = nullptr;
  IPlacementLoadListener* loadListener = nullptr;
  IPlacementShowListener* showListener = nullptr;
  const void* removed = nullptr;
  // Set by the test: Initialize does not change it, just as BannerLoad does not change
  // bannerLoaded.
  bool initialized = false;
  bool bannerLoaded = false;
  std::optional<PlacementBannerPosition> bannerPosition;

  void Initialize(const std::string& gameId, bool, IPlacementInitializationListener* listener) override {
    calls.push_back({"init", gameId});
    initListener = listener;
  }
  bool IsInitialized() const override { return initialized; }
  void Load(const std::string& id, IPlacementLoadListener* listener) override {
    calls.push_back({"load", id});
    loadListener = listener;
  }
  void Show(const std::string& id, IPlacementShowListener* listener) override {
    calls.push_back({"show", id});
    showListener = listener;
  }
  void BannerLoad(const std::string& id) override { calls.push_back({"banner_load", id}); }
  bool BannerIsLoaded() const override { return bannerLoaded; }
  void BannerSetPosition(PlacementBannerPosition position) override { bannerPosition = position; }
  void BannerShow(const std::string& id) override { calls.push_back({"banner_show", id}); }
  void BannerHide() override { calls.push_back({"banner_hide", ""}); }
  void RemoveListener(const void* listenerObject) override { removed = listenerObject; }

  // An empty id matches every id. With loads of A and B logged, Count("load") is 2 and
  // Count("load", "A") is 1.
  int Count(const std::string& what, const std::string& id = "") const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what && (id.empty() || c.id == id);
    return n;
  }
  void ClearCalls() { calls.clear(); }
};

}  // namespace Quillmoor::testing
