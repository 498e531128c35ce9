// The revive flow end to end, as a player meets it: the game's scenes with the shipped data, the
// simulated networks in the frame and the ad overlay. The ball dies, the revive view opens, its
// ReviveButton brings up the rewarded overlay (play and the offer's countdown stand still under
// it), the ad is watched to the end and closed, and play resumes with the ball 2 units above the
// ring it died on and the countdown full again; a second death ends the attempt.
#include <gtest/gtest.h>

#include "builders/game_scenes.h"
#include "builders/services_object.h"
#include "designer_data/ad_data.h"
#include "designer_data/level_data.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_system.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay/stack_controller.h"
#include "platform/ads/simulated_ads.h"
#include "progression/preference_keys.h"
#include "scene/pool_manager.h"
#include "services/ad_manager.h"
#include "services/ad_overlay_view.h"
#include "services/services_manager.h"
#include "ui/view_manager.h"

namespace Quillmoor::testing {
namespace {

constexpr double kDt = 1.0 / 60.0;

SimulatedAdsConfig Config() {
  SimulatedAdsConfig c;
  for (SimulatedNetworkSettings* s : {&c.adUnit, &c.placement}) {
    s->initLatency = 0.2;
    s->rewarded = {1.0, 0.5};
    s->interstitial = {1.0, 0.5};
    s->banner = {1.0, 0.5};
    s->rewardedDuration = 6.0;  // longer than the revive offer's own five seconds
  }
  c.seed = 11;
  return c;
}

// One record for every level: a long time limit over rings that are deadly all round, so the
// first smash kills the ball and the ring it died on stays standing.
std::vector<LevelConfiguration> DeadlyLevels() {
  LevelConfiguration level;
  level.minLevel = 1;
  level.maxLevel = 1000;
  level.minTimeToCompleteLevel = level.maxTimeToCompleteLevel = 30;
  level.minRotateSpeed = level.maxRotateSpeed = 0.0f;
  level.minRotateTime = level.maxRotateTime = 100.0f;
  StackConfiguration block;
  block.stackType = StackType::STACK_8_PARTS;
  block.minStackAmount = block.maxStackAmount = 4;
  block.minCoinAmount = block.maxCoinAmount = 0;
  block.listDeadlyPartIndex = std::make_shared<std::vector<StackPartIndex>>();
  for (int i = 0; i < 8; ++i) block.listDeadlyPartIndex->push_back(static_cast<StackPartIndex>(i));
  level.listStackConfiguration = {block};
  return {level};
}

class AdScenarioTest : public ::testing::Test {
 protected:
  AdScenarioTest() {
    InputSystem::Reset();
    engine.AddSystem(input);
    ads.Attach(engine);  // after the input, before the UI: the overlay takes the tap first
    engine.AddSystem(ui);
    PreferenceStore::SetInstance(&prefs);
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    Random::Seed(99);
    Input::Queue({PointerEventKind::Move, {-100.0f, -100.0f}});

    ServicesContentResult loaded = LoadServicesContent(QUILLMOOR_DATA_DIR);
    EXPECT_TRUE(loaded.problems.empty()) << loaded.problems.front();
    content = std::move(loaded.content);
    const AdRulesResult rules = LoadAdRules(QUILLMOOR_DATA_DIR);
    EXPECT_TRUE(rules.ok) << rules.error;
    content.adRules = rules.rules;
    AdOverlayView::Create(engine.persistentScene(), ads.screen());
    GameScenesOptions options;
    options.levels = DeadlyLevels();
    options.services = &content;
    RegisterGameScenes(engine, options);
    engine.LoadSceneNow("Ingame");
    engine.RunFrame(kDt);
  }
  ~AdScenarioTest() override {
    engine.RemoveSystem(ui);
    InputSystem::Reset();
    PreferenceStore::SetInstance(nullptr);
  }

  template <class Done>
  bool RunUntil(Done done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
      if (done()) return true;
      engine.RunFrame(kDt);
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }
  // Presses and releases at a point (a script's click).
  void Tap(glm::vec2 at) {
    Input::Queue({PointerEventKind::Down, at});
    Input::Queue({PointerEventKind::Up, at});
    Frames(1);
  }
  // Holds the finger down until the ball has died on a deadly segment.
  bool SmashUntilDead() {
    Input::Queue({PointerEventKind::Down, {540.0f, 1300.0f}});
    const bool died =
        RunUntil([] { return PlayerController::Instance()->PlayerState() == PlayerState::Player_Died; }, 5.0);
    Input::Queue({PointerEventKind::Up, {540.0f, 1300.0f}});
    Frames(1);
    return died;
  }

  IngameManager& game() { return *IngameManager::Instance(); }

  // Declared before the engine so that they outlive its scenes.
  PreferenceStore prefs;
  ServicesContent content;
  SimulatedAds ads{Config()};
  InputSystem input;
  UiSystem ui;
  Engine engine;
};

TEST_F(AdScenarioTest, AWatchedReviveAdResumesPlayAboveTheRingAndASecondDeathEndsTheAttempt) {
  ASSERT_TRUE(RunUntil(
      [] { return IngameManager::Instance() && IngameManager::Instance()->IngameState() == IngameState::Ingame_Playing; },
      2.0));
  AdManager& manager = *ServicesManager::Instance()->AdManager();
  ASSERT_TRUE(RunUntil([&] { return manager.IsRewardedAdReady(); }, 3.0));

  ASSERT_TRUE(SmashUntilDead());
  const StackController* ring = PoolManager::Instance()->GetClosestStack();
  ASSERT_NE(ring, nullptr);
  const float ringTop = ring->GetTopYAxis();
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Revive);
  ASSERT_TRUE(RunUntil([&] { return ui.FindShownElement("ReviveButton").has_value(); }, 2.0));
  RunUntil([] { return false; }, 0.5);  // the button has come in

  Tap(*ui.FindShownElement("ReviveButton"));
  ASSERT_TRUE(RunUntil([&] { return ads.screen().IsShowing(); }, 1.0));
  EXPECT_EQ(ads.screen().current().format, AdFormat::Rewarded);
  Frames(1);
  EXPECT_TRUE(engine.paused());
  const double offerTime = Time::GameTime();
  // Watched to the end: the countdown runs in real time while the game below stands still.
  ASSERT_TRUE(RunUntil([&] { return ads.screen().Finished(); }, 7.0));
  EXPECT_EQ(Time::GameTime(), offerTime);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Revive) << "the offer did not run out under the ad";
  const auto close = ads.FindElement(AdScreen::kCloseButtonName);
  ASSERT_TRUE(close);
  Tap(*close);

  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Playing; }, 1.0));
  EXPECT_FALSE(engine.paused());
  EXPECT_TRUE(game().IsRevived());
  EXPECT_NEAR(PlayerController::Instance()->transform().position().y, ringTop + 2.0f, 1e-4f);
  EXPECT_NEAR(game().CurrentTime(), game().TotalTimeToComplete(), 2 * kDt) << "the countdown is full again";
  EXPECT_EQ(PlayerController::Instance()->PlayerState(), PlayerState::Player_Living);

  Frames(30);
  ASSERT_TRUE(SmashUntilDead());
  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_GameOver; }, 1.0));
  ASSERT_TRUE(RunUntil([&] { return ui.FindShownElement("ReplayLevelButton").has_value(); }, 3.0)) << "the end view";
  EXPECT_FALSE(ui.FindShownElement("ReviveButton")) << "no second offer";
  EXPECT_FALSE(ads.screen().IsShowing());
}

}  // namespace
}  // namespace Quillmoor::testing
