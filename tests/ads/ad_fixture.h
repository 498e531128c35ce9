// Shared fixture for the ad tests: a fresh engine with input and a memory-only preference store,
// the scripted fake SDKs installed in AdSdks (the fake ad-unit SDK's main-thread queue polled at
// the start of every frame, as the app's dispatcher is), a service holder with the wallet,
// AdManager and both wrappers, and an optional Ingame scene to pay revives into.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "builders/ingame_scene.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/storage/preference_store.h"
#include "fake_ad_sdks.h"
#include "gameplay/ingame_manager.h"
#include "platform/ads/ad_sdks.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "services/ad_manager.h"
#include "services/ad_unit_network_controller.h"
#include "services/placement_network_controller.h"
#include "services/services_manager.h"

namespace Quillmoor::testing {

// Runs what the fake ad-unit SDK posted, at the start of each frame.
class FakeDispatcherSystem : public EngineSystem {
 public:
  explicit FakeDispatcherSystem(MainThreadDispatcher& d) : dispatcher_(d) {}
  void PollInput() override { dispatcher_.RunPending(); }

 private:
  MainThreadDispatcher& dispatcher_;
};

class AdTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  AdTest() {
    engine.AddSystem(input);
    engine.AddSystem(dispatcherSystem);
    InputSystem::Reset();
    PreferenceStore::SetInstance(&prefs);
    AdSdks::Install(&adUnitSdk, &placementSdk, nullptr);
    Random::Seed(77);
    Trace::Open(tracePath);
  }
  ~AdTest() override {
    Trace::Close();
    std::remove(tracePath.c_str());
    AdSdks::Uninstall();
    PreferenceStore::SetInstance(nullptr);
    InputSystem::Reset();
  }

  // The holder with the wallet, AdManager and the two wrappers, identifiers set, rules from the
  // caller. Wakes at once (the ad-unit wrapper asks to initialise in its Awake).
  void AddHolder(const std::vector<InterstitialAdConfiguration>& rules = {},
                 std::vector<RewardedAdType> rewarded = {RewardedAdType::PLACEMENT_NETWORK,
                                                         RewardedAdType::AD_UNIT_NETWORK},
                 BannerAdType banner = BannerAdType::NONE) {
    auto root = GameObject::Create("Services");
    auto& holder = root->AddComponent<ServicesManager>();
    auto& coins = root->AddComponent<CoinManager>();
    auto& ads = root->AddComponent<AdManager>();
    auto& adUnit = root->AddComponent<AdUnitNetworkController>();
    auto& placement = root->AddComponent<PlacementNetworkController>();
    adUnit.androidBannerID = "qm-test/1000000001";
    adUnit.androidInterstitialAdID = "qm-test/1000000002";
    adUnit.androidRewardedAdID = "qm-test/1000000003";
    placement.androidGameID = "1234567";
    ads.listInterstitialAdConfiguration = rules;
    ads.listRewardedAdType = std::move(rewarded);
    ads.bannerAdType = banner;
    ads.adUnitNetworkController = &adUnit;
    ads.placementNetworkController = &placement;
    holder.coinManager = &coins;
    holder.adManager = &ads;
    holderObject = scene().Add(std::move(root));
  }

  AdManager& ads() { return *ServicesManager::Instance()->AdManager(); }
  CoinManager& coins() { return *ServicesManager::Instance()->CoinManager(); }
  AdUnitNetworkController& adUnit() { return *holderObject->GetComponent<AdUnitNetworkController>(); }
  PlacementNetworkController& placement() { return *holderObject->GetComponent<PlacementNetworkController>(); }

  // Both networks started; the placement network's two placements loaded if asked.
  void StartNetworks(bool placementInterstitial = false, bool placementRewarded = false) {
    Frames(1);  // Start of the placement wrapper: it asks to initialise
    placementSdk.initListener->OnInitializationComplete();
    if (placementInterstitial) placementSdk.loadListener->OnAdLoaded(placement().InterstitialID());
    if (placementRewarded) placementSdk.loadListener->OnAdLoaded(placement().RewardedID());
    adUnitSdk.CompleteInitialization();
    Frames(1);  // the posted initialisation runs: both ad-unit loads are requested
  }

  // An Ingame scene of one short level (its countdown runs out after `seconds`).
  void BuildIngame(int seconds) {
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    LevelConfiguration level;
    level.minLevel = 1;
    level.maxLevel = 1000;
    level.minTimeToCompleteLevel = level.maxTimeToCompleteLevel = seconds;
    level.minRotateSpeed = level.maxRotateSpeed = 0.0f;
    level.minRotateTime = level.maxRotateTime = 100.0f;
    StackConfiguration block;
    block.stackType = StackType::STACK_8_PARTS;
    block.minStackAmount = block.maxStackAmount = 3;
    block.listDeadlyPartIndex = std::make_shared<std::vector<StackPartIndex>>();
    level.listStackConfiguration = {block};
    IngameSceneOptions options;
    options.levels = {level};
    BuildIngameScene(scene(), options);
  }
  IngameManager* ingame() { return IngameManager::Instance(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.5)); }
  template <class Done>
  bool RunUntil(Done done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
      if (done()) return true;
      engine.RunFrame(kDt);
    }
    return done();
  }
  Scene& scene() { return engine.activeScene(); }

  // The "ad" lines written so far whose action is `action` (any when empty).
  std::vector<nlohmann::json> AdTraceLines(const std::string& action = "") const {
    std::vector<nlohmann::json> out;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded() || j.value("event", "") != "ad") continue;
      if (action.empty() || j.value("action", "") == action) out.push_back(std::move(j));
    }
    return out;
  }

  // Declared first so that they outlive the engine's scenes.
  PreferenceStore prefs;
  FakeAdUnitSdk adUnitSdk;
  FakePlacementSdk placementSdk;
  InputSystem input;
  FakeDispatcherSystem dispatcherSystem{adUnitSdk.mainThread};
  Engine engine;
  GameObject* holderObject = nullptr;
  const std::string tracePath = ::testing::TempDir() + "quillmoor-ads-trace-" + std::to_string(::getpid()) + ".jsonl";
};

}  // namespace Quillmoor::testing
