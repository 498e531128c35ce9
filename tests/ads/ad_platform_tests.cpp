// The whole ad chain over the simulated networks as the app runs it: SimulatedAds in the frame,
// the ad-unit network answering from its own thread, the overlay pausing the game below while it
// is up and taking the tap that closes it, and what a rewarded ad pays on each network.
#include <gtest/gtest.h>

#include "builders/ads_object.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/storage/preference_store.h"
#include "platform/ads/ad_sdks.h"
#include "platform/ads/simulated_ads.h"
#include "progression/coin_manager.h"
#include "services/ad_manager.h"
#include "services/ad_unit_network_controller.h"
#include "services/placement_network_controller.h"
#include "services/services_manager.h"

namespace Quillmoor::testing {
namespace {

// Gives both networks the same short timings. An initialisation at 0.2 s plus 0.5 s for a load
// makes a rewarded ad ready at about 0.7 s, which the thread test below measures.
SimulatedAdsConfig QuickConfig() {
  SimulatedAdsConfig c;
  for (SimulatedNetworkSettings* s : {&c.adUnit, &c.placement}) {
    s->initLatency = 0.2;
    s->rewarded = {1.0, 0.5};
    s->interstitial = {1.0, 0.5};
    s->banner = {1.0, 0.5};
    // The rewarded test depends on this length: its 200 watched frames last about 3.33 s and pass
    // the end, while its 30 frames last 0.5 s and stop well short.
    s->rewardedDuration = 3.0;
  }
  c.seed = 3;
  return c;
}

// Counts the game's frames and the presses it sees.
class GameProbe : public Component {
 public:
  int updates = 0;
  int presses = 0;

 protected:
  void Update() override {
    ++updates;
    presses += Input::GetPointerDown();
  }
};

class AdPlatformTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  AdPlatformTest() {
    engine.AddSystem(input);
    InputSystem::Reset();
    // Attached before the holder joins the scene, since the ad-unit wrapper asks to initialise as
    // soon as it wakes.
    ads.Attach(engine);
    PreferenceStore::SetInstance(&prefs);
    probe = &engine.activeScene().CreateObject("Probe").AddComponent<GameProbe>();
    auto root = GameObject::Create("Services");
    auto& holder = root->AddComponent<ServicesManager>();
    auto& coins = root->AddComponent<CoinManager>();
    auto& manager = root->AddComponent<AdManager>();
    AdRules rules;
    rules.listRewardedAdType = {RewardedAdType::PLACEMENT_NETWORK};
    AddAdWrappers(*root, manager, rules, nullptr);  // the networks' test identifiers
    holder.coinManager = &coins;
    holder.adManager = &manager;
    // Adding the root wakes its components, so the holder's pointers and the ad rules have to be
    // set by now.
    engine.activeScene().Add(std::move(root));
  }
  ~AdPlatformTest() override {
    // Runs before the members are destroyed, so the global store pointer never outlives prefs and
    // the next test starts clean.
    PreferenceStore::SetInstance(nullptr);
    InputSystem::Reset();
  }

  AdManager& manager() { return *ServicesManager::Instance()->AdManager(); }
  CoinManager& coins() { return *ServicesManager::Instance()->CoinManager(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }
  // Checks before each frame and once more after the last, so a condition met by the final frame
  // still counts.
  template <class Done>
  bool RunUntil(Done done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
      if (done()) return true;
      engine.RunFrame(kDt);
    }
    return done();
  }
  // Press and release go in separate frames at one position. A failed ASSERT here leaves only this
  // helper, and the calling test carries on.
  void TapClose() {
    const auto at = ads.FindElement(AdScreen::kCloseButtonName);
    ASSERT_TRUE(at);
    Input::Queue({PointerEventKind::Down, *at});
    Frames(1);
    Input::Queue({PointerEventKind::Up, *at});
    Frames(1);
  }

  // Declared before the engine so that they outlive its scenes.
  PreferenceStore prefs;
  SimulatedAds ads{QuickConfig()};
  InputSystem input;
  Engine engine;
  GameProbe* probe = nullptr;
};

TEST_F(AdPlatformTest, ARewardedAdPausesTheGameBelowAndPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    RewardedAdType network;
    bool watch;
  };
  // All four cases share one engine and wallet, so coins and updates are compared with values
  // sampled inside each case, while presses must stay zero throughout.
  for (const Case& c : {Case{RewardedAdType::AD_UNIT_NETWORK, true}, Case{RewardedAdType::AD_UNIT_NETWORK, false},
                        Case{RewardedAdType::PLACEMENT_NETWORK, true}, Case{RewardedAdType::PLACEMENT_NETWORK, false}}) {
    SCOPED_TRACE(std::string(ToString(c.network)) + (c.watch ? " watched" : " closed early"));
    manager().listRewardedAdType = {c.network};
    ASSERT_TRUE(RunUntil([&] { return manager().IsRewardedAdReady(); }, 3.0));
    EXPECT_EQ(manager().ReadyAdType(), c.network);
    const int before = coins().TotalCoins();
    manager().ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
    ASSERT_TRUE(RunUntil([&] { return ads.screen().IsShowing(); }, 1.0));
    // One more frame lets the pause take hold before game time and the update count are sampled.
    Frames(1);
    EXPECT_TRUE(engine.paused());
    const double gameTime = Time::GameTime();
    const int updates = probe->updates;
    Frames(c.watch ? 200 : 30);  // real time runs on; the game does not
    EXPECT_EQ(Time::GameTime(), gameTime);
    EXPECT_EQ(probe->updates, updates);
    EXPECT_EQ(ads.screen().Finished(), c.watch);
    TapClose();
    EXPECT_TRUE(ads.screen().IsShowing()) << "goes the frame after the tap";
    Frames(1);
    EXPECT_FALSE(ads.screen().IsShowing());
    EXPECT_FALSE(engine.paused());
    Frames(80);
    EXPECT_GT(probe->updates, updates);
    EXPECT_EQ(probe->presses, 0) << "the tap on the overlay never reached the game";
    // Comparing two booleans covers both outcomes: a watched ad must raise the total, and one
    // closed early must not.
    EXPECT_EQ(coins().TotalCoins() > before, c.watch);
  }
}

TEST_F(AdPlatformTest, TheAdUnitNetworksAnswersComeFromItsOwnThreadAndLandOnTheMainThread) {
  manager().listRewardedAdType = {RewardedAdType::AD_UNIT_NETWORK};
  auto* wrapper = ServicesManager::Instance()->gameObject().GetComponent<AdUnitNetworkController>();
  // Initialisation is due at 0.2 s of real time; the SDK's thread answers and only posts.
  EXPECT_FALSE(wrapper->IsInitializeCompleted());
  ASSERT_TRUE(RunUntil([&] { return wrapper->IsInitializeCompleted(); }, 1.0));
  EXPECT_TRUE(ads.adUnit().IsInitialized());
  // Real time counts from the engine's start, and the two-frame margin (about 0.033 s) allows for
  // the answer being posted and then picked up by a frame.
  EXPECT_NEAR(engine.realTime(), 0.2, 2 * kDt);
  ASSERT_TRUE(RunUntil([&] { return wrapper->HasRewardedAd(); }, 1.0));
  // 0.2 s to initialise plus 0.5 s to load, so the load is requested as soon as initialisation
  // lands.
  EXPECT_NEAR(engine.realTime(), 0.7, 2 * kDt);
}

TEST_F(AdPlatformTest, AnInterstitialCanOnlyBeClosedAfterAFewSeconds) {
  auto* placement = ServicesManager::Instance()->gameObject().GetComponent<PlacementNetworkController>();
  ASSERT_TRUE(RunUntil([&] { return placement->IsInterstitialAdReady(); }, 3.0));
  placement->ShowInterstitialAd(0.0f);
  ASSERT_TRUE(RunUntil([&] { return ads.screen().IsShowing(); }, 1.0));
  EXPECT_EQ(ads.screen().current().format, AdFormat::Interstitial);
  EXPECT_FALSE(ads.FindElement(AdScreen::kCloseButtonName));
  // About 186 frames, just past the point where closing is allowed. TapClose then asserts that the
  // button has appeared.
  Frames(static_cast<int>(3.1 / kDt));
  TapClose();
  Frames(2);
  EXPECT_FALSE(ads.screen().IsShowing());
  ASSERT_TRUE(RunUntil([&] { return placement->IsInterstitialAdReady(); }, 2.0)) << "loads the next one";
  // Showing the interstitial must leave the separately loaded rewarded ad ready.
  EXPECT_TRUE(placement->IsRewardedAdReady());
}

}  // namespace
}  // namespace Quillmoor::testing
