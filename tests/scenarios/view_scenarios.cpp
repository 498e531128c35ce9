// Scenarios of the whole game through input scripts: a first launch from Home through the
// tutorial, a level the bot completes, the claim and the next level; a level lost on time with no
// ad ready; the leaderboard without a name or a service; the settings slide with the sound and
// music switches. Each step is a short script run
// by the headless runner, which presses buttons by name as the game's --input scripts do.
#include "engine/physics/physics_world.h"
#include "gameplay/ingame_manager.h"
#include "platform/headless/headless_runner.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "services/services_manager.h"
#include "services/sound_manager.h"
#include "ui/endgame_view_controller.h"
#include "ui/home_view_controller.h"
#include "ui/ingame_view_controller.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

class ViewScenario : public ViewsTest {
 protected:
  ViewScenario() : physics(engine) { StartTrace(); }

  // Runs `script` for `frames` frames (its frame numbers count from this call).
  HeadlessResult Play(const std::string& script, long frames) {
    ScriptParseResult parsed = ParseInputScript(script);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    HeadlessOptions options;
    options.frames = frames;
    options.script = std::move(parsed.script);
    options.findElement = FindShownElementCenter;
    HeadlessRunner runner(engine);
    HeadlessResult result = runner.Run(options);
    EXPECT_TRUE(result.ok) << result.error;
    return result;
  }
  // Runs frames until done() or the limit (seconds of play).
  template <class Done>
  void PlayUntil(Done done, double seconds) {
    ASSERT_TRUE(RunUntil(done, seconds));
  }
  std::vector<std::string> ViewsShown() {
    std::vector<std::string> out;
    for (const std::string& line : TraceLines("view_shown")) {
      const std::size_t at = line.find("\"view\":\"") + 8;
      out.push_back(line.substr(at, line.find('"', at) - at));
    }
    return out;
  }
  IngameManager& game() { return *IngameManager::Instance(); }
  CoinManager& coins() { return *ServicesManager::Instance()->CoinManager(); }

  PhysicsWorld physics;
};

TEST_F(ViewScenario, FirstLaunchThroughTheTutorialToTheSecondLevel) {
  Open("Home", /*autoplay=*/true);
  Play("", 60);
  EXPECT_EQ(TextIn(views().HomeViewController(), "LevelText"), "LEVEL: 1");

  Play("0 click PlayButton\n", 150);
  ASSERT_EQ(engine.activeScene().name(), "Ingame");
  EXPECT_TRUE(Shown("CloseTutorialButton"));
  // Play waits for the tutorial: no countdown, no music, the state not yet playing.
  const float time = game().CurrentTime();
  Play("", 120);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);
  EXPECT_EQ(game().CurrentTime(), time);
  EXPECT_TRUE(TraceLines("music").empty());

  Play("0 click CloseTutorialButton\n", 2);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_TUTORIAL, 0), 1);
  PlayUntil([&] { return game().IngameState() == IngameState::Ingame_CompleteLevel; }, 120.0);
  Play("", 120);  // the end view opens a second after the finish, the coin panel 0.75 s later
  EndGameViewController* end = views().EndGameViewController();
  ASSERT_EQ(views().ActiveViewType(), ViewType::ENDGAME_VIEW);
  EXPECT_TRUE(Active("LevelCompletedText"));
  EXPECT_FALSE(Shown("NextLevelButton"));  // until the coins are claimed
  EXPECT_EQ(TextIn(end, "CurrentLevelText"), "Level: 2");
  const int collected = coins().CollectedCoins();
  ASSERT_GT(collected, 0) << "the bot collects the first level's coins";
  EXPECT_EQ(TextIn(end, "CollectedCoinsText"), std::to_string(collected));
  EXPECT_EQ(TextIn(end, "Amount"), "0");

  Play("0 click ClaimButton\n", 60);
  EXPECT_EQ(coins().TotalCoins(), collected);
  EXPECT_EQ(TextIn(end, "Amount"), std::to_string(collected));
  EXPECT_FALSE(Active("CollectedCoinsPanel"));
  // The balance counted up through values between 0 and the total.
  int steps = 0;
  for (const std::string& line : TraceLines("coins")) steps += line.find("\"counter\":\"total\"") != std::string::npos;
  EXPECT_GE(steps, 3);

  Play("0 click NextLevelButton\n", 100);
  ASSERT_EQ(engine.activeScene().name(), "Ingame");
  EXPECT_EQ(game().CurrentLevel(), 2);
  EXPECT_FALSE(Active("TutorialPanel"));
  // Level 2 started by itself (the bot may already be through it: the first levels are short).
  const std::vector<std::string> states = TraceLines("ingame_state");
  ASSERT_FALSE(states.empty());
  bool secondPlaying = false;
  for (const std::string& line : states) {
    secondPlaying = secondPlaying || (line.find("Ingame_Playing") != std::string::npos && line.find("\"level\":2") != std::string::npos);
  }
  EXPECT_TRUE(secondPlaying);
  std::vector<std::string> shown = ViewsShown();
  const std::vector<std::string> expected = {"HomeViewController",    "LoadingViewController", "IngameViewController",
                                             "EndGameViewController", "LoadingViewController", "IngameViewController"};
  ASSERT_GE(shown.size(), expected.size());
  shown.resize(expected.size());
  EXPECT_EQ(shown, expected);
}

TEST_F(ViewScenario, ALevelLostOnTimeWithNoAdReadyEndsFailedWithoutCoins) {
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  Open("Home");
  Play("40 click PlayButton\n", 160);
  ASSERT_EQ(engine.activeScene().name(), "Ingame");
  // Nobody touches the screen: the ball bounces on the top ring until the time runs out.
  PlayUntil([&] { return game().IngameState() == IngameState::Ingame_GameOver && game().CurrentTime() <= 0.0f; }, 120.0);
  Play("", 60);
  ASSERT_EQ(views().ActiveViewType(), ViewType::ENDGAME_VIEW);
  EXPECT_TRUE(Active("LevelFailedText"));
  EXPECT_TRUE(Shown("ReplayLevelButton"));
  EXPECT_FALSE(Active("CollectedCoinsPanel"));
  EXPECT_EQ(TextIn(views().EndGameViewController(), "CurrentLevelText"), "Level: 1");
  EXPECT_EQ(ViewsShown().back(), "EndGameViewController");
  for (const std::string& v : ViewsShown()) EXPECT_NE(v, "ReviveViewController");
  EXPECT_GT(adNetwork.sdk.rewardedLoadCount, 0) << "the holder asked; the network had nothing to give";

  Play("0 click ReplayLevelButton\n", 160);
  ASSERT_EQ(engine.activeScene().name(), "Ingame");
  EXPECT_EQ(game().CurrentLevel(), 1);
}

TEST_F(ViewScenario, LeaderboardWithoutANameOrAServiceAsksForANameThenSaysOffline) {
  Open("Home");
  Play("30 click SettingButton\n80 click LeaderboardButton\n", 140);
  ASSERT_EQ(views().ActiveViewType(), ViewType::LEADERBOARD_VIEW);
  EXPECT_TRUE(Shown("UsernameInputField")) << "no name saved: the name panel";
  EXPECT_TRUE(Shown("ConfirmButton"));
  EXPECT_FALSE(Active("DownTitle"));

  // No leaderboard service is configured here, so the connection check fails.
  Play("0 click UsernameInputField\n2 text Zed Lee\n4 click ConfirmButton\n", 60);
  EXPECT_TRUE(Active("DownTitle")) << "the services-unavailable panel";
  EXPECT_FALSE(Active("ConfirmButton"));
  EXPECT_EQ(prefs.GetString(PreferenceKeys::PPK_SAVED_USER_NAME, ""), "") << "nothing saved";
}

TEST_F(ViewScenario, SettingsSlideAndTheSwitchFaces) {
  Open("Home");
  // Out of sight until the settings button brings them in: a click on one is refused.
  ScriptParseResult parsed = ParseInputScript("60 click ShareButton\n");
  HeadlessOptions early;
  early.frames = 61;
  early.script = parsed.script;
  early.findElement = FindShownElementCenter;
  const HeadlessResult refused = HeadlessRunner(engine).Run(early);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("ShareButton"), std::string::npos);

  Play("0 click SettingButton\n40 click SoundButton\n50 click MusicButton\n", 60);
  SoundManager& sound = *ServicesManager::Instance()->SoundManager();
  EXPECT_TRUE(sound.IsSoundOff());
  EXPECT_TRUE(sound.IsMusicOff());
  EXPECT_TRUE(Shown("SoundOffButton"));
  EXPECT_TRUE(Shown("MusicOffButton"));
  EXPECT_FALSE(Shown("SoundOnButton"));
  EXPECT_FALSE(Shown("MusicOnButton"));
  for (const char* side : {"ShareButton", "LeaderboardButton", "RateAppButton", "RemoveAdsButton"}) {
    EXPECT_TRUE(Shown(side)) << side;
  }

  Play("0 click SoundButton\n10 click SettingButton\n", 60);
  EXPECT_FALSE(sound.IsSoundOff());
  EXPECT_TRUE(sound.IsMusicOff());
  for (const char* side : {"ShareButton", "SoundButton", "MusicButton", "LeaderboardButton", "RateAppButton",
                           "RemoveAdsButton"}) {
    EXPECT_FALSE(Shown(side)) << side;
  }
  // Each of the five presses played the click; the switch comes after it.
  int clicks = 0;
  for (const std::string& line : TraceLines("sound")) clicks += line.find("\"clip\":\"button\"") != std::string::npos;
  EXPECT_EQ(clicks, 5);
}

}  // namespace
}  // namespace Quillmoor::testing
