// The views of the Ingame scene: the HUD (gauges and their texts, the tutorial that holds play,
// the entrance, what a revive keeps), the revive offer (countdown, decline, a granted revive, the
// pulse) and the end-game view (both layouts, the coin panel and its claim, the double-coin offer,
// the ways out and the view staying up until the loading view opens).
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "services/services_manager.h"
#include "ui/endgame_view_controller.h"
#include "ui/ingame_view_controller.h"
#include "ui/revive_view_controller.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

// Runs play through the headless engine: a test writes preferences and the ad's readiness, opens
// the Ingame scene, calls the game manager as the ball would, then steps frames until a view
// changes and reads its widgets. Level, coins and tutorial preferences are written before the
// scene opens, and the ad's readiness before the death or completion that depends on it. A first
// death with an ad ready leads to the revive view, and without one to the end view. Tests about
// order read the trace, where lines of different kinds share one sequence.
class PlayViewsTest : public ViewsTest {
 protected:
  // The Ingame scene with the tutorial seen, run until play has started.
  void StartPlaying() {
    // Without this value the tutorial panel would hold play and the wait below would run out.
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    Open("Ingame");
    // A failed ASSERT leaves only this helper, so the calling test goes on and its own checks fail
    // as well.
    ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Playing; }, 1.0));
  }
  // The ball dies on a deadly segment, as the ball's own update reports it.
  void Die() {
    // What follows depends on the game: the revive offer needs a ready ad and an attempt not yet
    // revived, otherwise the end view comes.
    PlayerController::Instance()->PlayerDied();
    game().HandlePlayerDied();
  }
  // The manager is looked up on each call and not kept, because tests here load Ingame more than
  // once and a stored reference could outlive its scene.
  IngameManager& game() { return *IngameManager::Instance(); }
  CoinManager& coins() { return *ServicesManager::Instance()->CoinManager(); }
  IngameViewController& hud() { return *views().IngameViewController(); }
  ReviveViewController& revive() { return *views().ReviveViewController(); }
  EndGameViewController& end() { return *views().EndGameViewController(); }
  // Index of the first trace line at or after `from` holding every fragment, or -1.
  static int IndexOf(const std::vector<std::string>& lines, std::initializer_list<const char*> fragments, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
      bool all = true;
      // Fragments are plain substrings and may stand in any order within the line. After the first
      // miss the && skips the remaining searches.
      for (const char* f : fragments) all = all && lines[static_cast<std::size_t>(i)].find(f) != std::string::npos;
      if (all) return i;
    }
    return -1;
  }
  // Unlike TraceLines, which picks one kind of event, this keeps the whole trace, so the index of
  // a sound line can be compared with that of a state line.
  std::vector<std::string> AllLines() {
    std::vector<std::string> out;
    std::istringstream in(TraceText());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

TEST_F(PlayViewsTest, HudGaugesAndTheirTexts) {
  StartPlaying();
  struct TimeCase {
    float current, total;
    const char* text;
  };
  // The first two cases are exact halves and round to the even number: 59.5 gives 60, but 58.5
  // gives 58. Rounding halves up would show 59 for the second.
  for (const TimeCase c : {TimeCase{59.5f, 60.0f, "60"}, TimeCase{58.5f, 60.0f, "58"}, TimeCase{0.4f, 60.0f, "0"},
                           TimeCase{30.0f, 40.0f, "30"}}) {
    hud().SetTimeSlider(c.current, c.total);
    EXPECT_EQ(hud().timeText->text(), c.text) << c.current;
    EXPECT_FLOAT_EQ(hud().timeSlider->fillAmount(), c.current / c.total);
  }
  // The two whole numbers must be divided as floats, 2 / 5 = 0.4, where integer division would
  // give 0. This overload leaves the gauge white, and the one taking a single fraction turns it
  // red.
  hud().SetImmortalSlider(2, 5);
  EXPECT_FLOAT_EQ(hud().immortalSlider->fillAmount(), 0.4f);
  EXPECT_EQ(hud().immortalSlider->color(), glm::vec4(1.0f));
  hud().SetImmortalSlider(0.5f);
  EXPECT_FLOAT_EQ(hud().immortalSlider->fillAmount(), 0.5f);
  EXPECT_EQ(hud().immortalSlider->color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  // Play drives the time gauge every frame.
  RunFor(1.0);
  // nearbyint in its default mode also takes halves to the even number, so this expectation agrees
  // with the gauge even when the time falls on a half.
  EXPECT_EQ(hud().timeText->text(), std::to_string(static_cast<int>(std::nearbyint(game().CurrentTime()))));
  EXPECT_NEAR(hud().timeSlider->fillAmount(), game().CurrentTime() / game().TotalTimeToComplete(), 0.02f);
}

TEST_F(PlayViewsTest, HudEntranceAndWhatARevivedShowingKeeps) {
  prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, 7);
  StartPlaying();
  EXPECT_EQ(TextIn(&hud(), "LevelText"), "Level: 7");
  RunFor(0.6);
  EXPECT_NEAR(hud().topPanelTrans->anchoredPosition().y, 0.0f, 1e-3f);
  views().OnShowView(ViewType::REVIVE_VIEW);
  EXPECT_EQ(hud().topPanelTrans->anchoredPosition().y, IngameViewController::kHiddenTopY);
  // A fresh attempt fills the time gauge; the immortal gauge always restarts empty and white.
  hud().timeSlider->SetFillAmount(0.3f);
  hud().immortalSlider->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  views().OnShowView(ViewType::INGAME_VIEW);
  EXPECT_EQ(hud().timeSlider->fillAmount(), 1.0f);
  EXPECT_EQ(hud().immortalSlider->fillAmount(), 0.0f);
  EXPECT_EQ(hud().immortalSlider->color(), glm::vec4(1.0f));
  EXPECT_GT(hud().topPanelTrans->anchoredPosition().y, 100.0f);  // sliding in from 150 again

  // After a granted revive the view leaves the time gauge to the countdown.
  LetRewardedAdsFill();
  ASSERT_TRUE(WaitForRewardedAd());
  Die();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::REVIVE_VIEW; }, 2.0));
  game().SetContinueGame();
  ASSERT_TRUE(game().IsRevived());
  hud().timeSlider->SetFillAmount(0.3f);
  hud().immortalSlider->SetFillAmount(0.6f);
  views().OnShowView(ViewType::INGAME_VIEW);
  EXPECT_EQ(hud().timeSlider->fillAmount(), 0.3f);
  EXPECT_EQ(hud().immortalSlider->fillAmount(), 0.0f);
}

TEST_F(PlayViewsTest, TheTutorialHoldsPlayUntilItIsClosedOnce) {
  StartTrace();
  Open("Ingame");
  ASSERT_TRUE(RunUntil([&] { return Shown("CloseTutorialButton"); }, 0.5));
  // The clock reads the level's limit under the card, before any countdown step.
  const std::string limit = std::to_string(static_cast<int>(game().TotalTimeToComplete()));
  EXPECT_EQ(TextIn(&hud(), "TimeText"), limit);
  const float time = game().CurrentTime();
  RunFor(2.0);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);  // not started
  EXPECT_EQ(game().CurrentTime(), time);
  ASSERT_TRUE(Click("CloseTutorialButton"));
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_TUTORIAL, 0), 1);
  EXPECT_FALSE(Active("TutorialPanel"));
  const std::vector<std::string> lines = AllLines();
  const int click = IndexOf(lines, {"\"clip\":\"button\""});
  const int playing = IndexOf(lines, {"ingame_state", "Ingame_Playing"});
  ASSERT_GE(click, 0);
  EXPECT_LT(click, playing);

  RunFor(2.0);
  ASSERT_NE(TextIn(&hud(), "TimeText"), limit);

  // The next level starts by itself, without the panel, its clock on its own limit from the start.
  engine.LoadSceneNow("Ingame");
  Frames(2);
  ASSERT_NE(game().IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(TextIn(&hud(), "TimeText"), std::to_string(static_cast<int>(game().TotalTimeToComplete())));
  EXPECT_FALSE(Active("TutorialPanel"));
  EXPECT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Playing; }, 0.3));
}

TEST_F(PlayViewsTest, AnUnansweredOfferCountsDownAndEndsTheAttempt) {
  LetRewardedAdsFill();
  StartPlaying();
  Die();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::REVIVE_VIEW; }, 2.0));
  const double opened = Time::GameTime();
  EXPECT_EQ(revive().countDownText->text(), "5");
  std::vector<std::pair<double, std::string>> texts{{0.0, "5"}};
  double drainStarted = -1.0, gameOver = -1.0;
  while (Time::GameTime() - opened < 7.0 && gameOver < 0.0) {
    Frames(1);
    const double t = Time::GameTime() - opened;
    if (drainStarted < 0.0 && revive().reviveSlider->fillAmount() < 1.0f) drainStarted = t;
    if (revive().countDownText->text() != texts.back().second) texts.emplace_back(t, revive().countDownText->text());
    if (game().IngameState() == IngameState::Ingame_GameOver) gameOver = t;
  }
  EXPECT_NEAR(drainStarted, 0.75, 0.04);
  EXPECT_NEAR(gameOver, 5.75, 0.05);
  ASSERT_EQ(texts.size(), 6u);
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(texts[static_cast<std::size_t>(i)].second, std::to_string(5 - i));
    EXPECT_NEAR(texts[static_cast<std::size_t>(i)].first, 0.75 + i, 0.04);
  }
  RunFor(0.3);
  EXPECT_EQ(views().ActiveViewType(), ViewType::ENDGAME_VIEW);
  EXPECT_TRUE(Active("LevelFailedText"));
}

TEST_F(PlayViewsTest, DecliningEndsAtOnceAndTheFailedViewFollows) {
  StartTrace();
  LetRewardedAdsFill();
  StartPlaying();
  Die();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::REVIVE_VIEW; }, 2.0));
  RunFor(0.5);
  ASSERT_TRUE(Click("CloseButton"));
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);
  const double at = Time::GameTime();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::ENDGAME_VIEW; }, 1.0));
  EXPECT_NEAR(Time::GameTime() - at, 0.25, 0.04);
  const std::vector<std::string> lines = AllLines();
  const int revived = IndexOf(lines, {"view_shown", "ReviveViewController"});
  const int click = IndexOf(lines, {"\"clip\":\"button\""}, revived);
  const int over = IndexOf(lines, {"ingame_state", "Ingame_GameOver"}, revived);
  ASSERT_GE(click, 0);
  EXPECT_LT(click, over);
  RunFor(1.0);
  EXPECT_TRUE(Shown("ReplayLevelButton"));
  EXPECT_FALSE(Shown("NextLevelButton"));
}

TEST_F(PlayViewsTest, AGrantedReviveReopensTheHudAndASecondDeathEndsTheLevel) {
  LetRewardedAdsFill();
  StartPlaying();
  Die();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::REVIVE_VIEW; }, 2.0));
  RunFor(0.3);
  ASSERT_TRUE(Click("ReviveButton"));
  // The offer keeps running while the ad decides; the payout restarts play.
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Revive);
  game().SetContinueGame();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::INGAME_VIEW; }, 1.0));
  EXPECT_FALSE(revive().gameObject().activeSelf());
  EXPECT_TRUE(game().IsRevived());
  RunFor(6.0);  // the closed offer's countdown no longer ends anything
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing);
  Die();
  RunFor(1.5);
  EXPECT_EQ(views().ActiveViewType(), ViewType::ENDGAME_VIEW);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);
}

TEST_F(PlayViewsTest, TheReviveButtonPulsesWhileOpenAndRestsAtOneWhenClosed) {
  StartPlaying();
  views().OnShowView(ViewType::REVIVE_VIEW);
  RectTransform* button = revive().reviveButtonTrans;
  // From 0.8, with the first step taken in the opening frame.
  EXPECT_NEAR(button->localScale().x, 0.8f + 0.2f * (1.0f / 60.0f) / 0.25f, 1e-4f);
  // Sixty frames make four quarter-second legs, so both ends are reached whatever the phase. One
  // frame moves the scale by about 0.013, and a sample can miss an end by that much, within the
  // 0.02 allowed.
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lowest = std::min(lowest, button->localScale().x);
    highest = std::max(highest, button->localScale().x);
  }
  EXPECT_NEAR(lowest, 0.8f, 0.02f);
  EXPECT_NEAR(highest, 1.0f, 0.02f);
  // Linear: seven steps of a sixtieth into the first quarter second.
  views().OnShowView(ViewType::REVIVE_VIEW);
  // Showing the open view again restarts the pulse. The opening step and these six make seven: 0.8
  // + 0.2 * 0.1167 / 0.25 = about 0.893.
  Frames(6);
  EXPECT_NEAR(button->localScale().x, 0.8f + 0.2f * (7.0f / 60.0f) / 0.25f, 1e-3f);
  views().OnShowView(ViewType::INGAME_VIEW);
  EXPECT_EQ(button->localScale(), glm::vec3(1.0f));
  EXPECT_EQ(revive().reviveSlider->fillAmount(), 1.0f);
}

TEST_F(PlayViewsTest, AFailedLevelWithoutCoinsShowsNoCoinPanel) {
  StartPlaying();
  Die();
  RunFor(2.0);
  EXPECT_EQ(views().ActiveViewType(), ViewType::ENDGAME_VIEW);
  EXPECT_TRUE(Active("LevelFailedText"));
  EXPECT_FALSE(Active("LevelCompletedText"));
  EXPECT_TRUE(Shown("ReplayLevelButton"));
  EXPECT_FALSE(Active("NextLevelButton"));
  EXPECT_FALSE(Active("CollectedCoinsPanel"));
  EXPECT_EQ(TextIn(&end(), "CurrentLevelText"), "Level: 1");
}

TEST_F(PlayViewsTest, ACompletedLevelOffersItsCoinsOnceWithACountUp) {
  StartTrace();
  prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, 5);
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 100);
  StartPlaying();
  coins().SetCollectedCoins(40);
  game().CompletedLevel();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::ENDGAME_VIEW; }, 1.5));
  EXPECT_TRUE(Active("LevelCompletedText"));
  EXPECT_FALSE(Active("ReplayLevelButton"));
  // Claim comes first: the ways on (and their forfeit of the coins) wait for it.
  for (const char* away : {"NextLevelButton", "HomeButton", "CharacterButton"}) EXPECT_FALSE(Active(away)) << away;
  EXPECT_TRUE(end().gameObject().FindChild("ShareButton")->activeInHierarchy());  // sharing does not leave
  EXPECT_EQ(TextIn(&end(), "CurrentLevelText"), "Level: 6");
  EXPECT_EQ(TextIn(&end(), "CollectedCoinsText"), "40");
  EXPECT_FALSE(Active("DoubleCoinButton"));  // no rewarded ad is ready
  // The panel waits 0.75 s, then fades in over 0.5 s.
  CanvasGroup* panel = end().collectedCoinsFadeGroup;
  RunFor(0.7);
  EXPECT_EQ(panel->alpha(), 0.0f);
  RunFor(0.3);
  EXPECT_GT(panel->alpha(), 0.3f);
  RunFor(0.5);
  EXPECT_EQ(panel->alpha(), 1.0f);
  // An ad that becomes ready later does not bring the double-coin button back.
  LetRewardedAdsFill();
  ASSERT_TRUE(WaitForRewardedAd());
  RunFor(0.2);
  EXPECT_FALSE(Active("DoubleCoinButton"));

  ASSERT_TRUE(Click("ClaimButton"));
  EXPECT_FALSE(Active("CollectedCoinsPanel"));
  EXPECT_FALSE(Shown("ClaimButton"));
  EXPECT_TRUE(Active("NextLevelButton"));
  EXPECT_FALSE(Active("ReplayLevelButton"));
  EXPECT_TRUE(Shown("HomeButton"));
  RunFor(0.3);
  const int midway = std::stoi(TextIn(&end(), "Amount"));  // the top panel's balance
  EXPECT_GT(midway, 100);
  EXPECT_LT(midway, 140);
  RunFor(0.5);
  EXPECT_EQ(coins().TotalCoins(), 140);
  EXPECT_EQ(TextIn(&end(), "Amount"), "140");
  EXPECT_EQ(IndexOf(AllLines(), {"\"clip\":\"button\""}) >= 0, true);
}

// Frames between the ad's payout and the claim; the payout waits 0.1 s, then counts up over 0.25 s.
class DoubledClaimTest : public PlayViewsTest, public ::testing::WithParamInterface<int> {};

TEST_P(DoubledClaimTest, ADoubledPayoutIsClaimedInFullHoweverSoonTheClaimComes) {
  LetRewardedAdsFill();
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 100);
  StartPlaying();
  coins().SetCollectedCoins(34);
  game().CompletedLevel();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::ENDGAME_VIEW; }, 1.5));
  RunFor(1.5);
  ASSERT_TRUE(Click("DoubleCoinButton"));
  EXPECT_FALSE(Active("DoubleCoinButton"));
  ASSERT_TRUE(Shown("ClaimButton"));
  // What the ad service does when the ad pays: the level's coins count up to twice.
  coins().StartRoutine(coins().CRUpdateCoins(1, 34, 68, 0.1f));
  Frames(GetParam());
  ASSERT_TRUE(Click("ClaimButton"));
  RunFor(1.0);
  EXPECT_EQ(coins().TotalCoins(), 168);
}

INSTANTIATE_TEST_SUITE_P(BeforeDuringAndAfterTheCount, DoubledClaimTest, ::testing::Values(0, 9, 30));

TEST_F(PlayViewsTest, TheEndViewStaysUpUntilTheLoadingViewAndTheNextLevelStarts) {
  StartTrace();
  StartPlaying();
  game().CompletedLevel();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::ENDGAME_VIEW; }, 1.5));
  RunFor(1.0);
  // The sunburst turns 75 degrees a second.
  const float angle = end().sunbrustImageTrans->rotation();
  RunFor(1.0);
  // Compares two readings, so the starting angle does not matter. One frame turns 1.25 degrees,
  // which the tolerance covers.
  EXPECT_NEAR(end().sunbrustImageTrans->rotation() - angle, 75.0f, 1.5f);
  ASSERT_TRUE(Click("NextLevelButton"));
  bool sawLoadingWithEndUp = false;
  while (engine.activeScene().name() != "Loading") {
    EXPECT_TRUE(end().gameObject().activeSelf());
    Frames(1);
    // Bounds the loop, so a load that never comes fails the test and does not hang it.
    ASSERT_LT(Time::GameTime(), 60.0);
  }
  // The Loading scene is already active here, but it starts on the next frame, and only then does
  // its view replace this one.
  sawLoadingWithEndUp = end().gameObject().activeSelf();
  EXPECT_TRUE(sawLoadingWithEndUp);
  Frames(1);
  EXPECT_FALSE(end().gameObject().activeSelf());
  // Closed to the hidden starts.
  EXPECT_EQ(end().topPanelTrans->anchoredPosition().y, EndGameViewController::kHiddenTopY);
  EXPECT_EQ(end().resultPanelTrans->anchoredPosition().x, EndGameViewController::kHiddenResultX);
  EXPECT_EQ(end().bottonPanelTrans->anchoredPosition().y, EndGameViewController::kHiddenBottomY);
  EXPECT_EQ(end().mainButtonsPanelTrans->localScale(), glm::vec3(0.0f));
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Ingame"; }, 3.0));
  Frames(2);
  EXPECT_EQ(game().CurrentLevel(), 2);
  const std::vector<std::string> started = TraceLines("level_started");
  // One line for the first attempt and one for the next level, so a level started twice would fail
  // here.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_NE(started[1].find("\"level\":2"), std::string::npos);
}

TEST_F(PlayViewsTest, HomeAndBallsLeaveTheLevel) {
  struct Case {
    const char* button;
    const char* scene;
    ViewType view;
  };
  for (const Case c : {Case{"HomeButton", "Home", ViewType::HOME_VIEW}, Case{"CharacterButton", "Character", ViewType::CHARACTER_VIEW}}) {
    // Each round opens Ingame afresh, the second from the Home scene where the first one ended.
    StartPlaying();
    Die();
    RunFor(2.5);
    ASSERT_TRUE(Click(c.button)) << c.button;
    ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == std::string(c.scene); }, 3.0)) << c.button;
    // Lets the new scene start and show its view, which happens after the scene's name has
    // changed.
    Frames(2);
    EXPECT_EQ(views().ActiveViewType(), c.view);
  }
}

}  // namespace
}  // namespace Quillmoor::testing
