// An ad-unit network for tests of what the game offers with and without a rewarded ad: the
// scripted fake SDK, installed through AdSdks as the app installs its networks and answered at the
// start of each frame. Rewarded loads fill only while the test lets them; until then they wait
// unanswered, as on a network that has nothing to give yet, so a test can have the ad turn up
// mid-way. Interstitial loads are never answered and banners are never drawn, so nothing else
// comes over the views.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "fake_ad_sdks.h"
#include "platform/ads/ad_sdks.h"

namespace Quillmoor::testing {

class TestAdNetwork : public EngineSystem {
 public:
  // Create it before the engine (the wrappers hold on to the SDK until their scene goes), then
  // Attach it before the service holder wakes.
  TestAdNetwork() = default;
  TestAdNetwork(const TestAdNetwork&) = delete;
  TestAdNetwork& operator=(const TestAdNetwork&) = delete;
  ~TestAdNetwork() override { Detach(); }

  void Attach(Engine& engine) {
    Detach();
    engine_ = &engine;
    engine.AddSystem(*this);
    AdSdks::Install(&sdk, nullptr, nullptr);
  }
  void Detach() {
    if (!engine_) return;
    if (Engine::HasCurrent() && &Engine::Current() == engine_) engine_->RemoveSystem(*this);
    engine_ = nullptr;
    if (AdSdks::AdUnit() == &sdk) AdSdks::Uninstall();
  }

  // From the next frame on, rewarded loads fill, those already waiting included. Turning it off
  // leaves an ad already loaded ready until it is shown.
  void SetRewardedFill(bool fill) { fill_ = fill; }
  // Rewarded ads handed out so far, oldest first (the wrapper keeps the newest).
  const std::vector<std::shared_ptr<FakeRewardedAd>>& rewardedAds() const { return rewardedAds_; }

  // What the wrappers asked last frame is answered now, and the answers reach them in this poll.
  void PollInput() override {
    sdk.CompleteInitialization();
    while (fill_ && !sdk.rewardedLoads.empty()) rewardedAds_.push_back(sdk.AnswerRewarded(true));
    sdk.mainThread.RunPending();
  }

  FakeAdUnitSdk sdk;

 private:
  Engine* engine_ = nullptr;
  bool fill_ = false;
  std::vector<std::shared_ptr<FakeRewardedAd>> rewardedAds_;
};

}  // namespace Quillmoor::testing
