// What play says on screen and in sound, with the shipped views: the countdown's last five
// seconds pulse and tick, "TIME'S UP" shows in the frame the ball is lost and stays until the
// end view; the failed end view has its own colours and the depth reached while a completed one
// keeps the gold; the revive offer ticks each second; and a held run shows its combo, the depth
// bar, the ball's glow and the picture's tint exactly while immortal mode lasts.
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "progression/preference_keys.h"
#include "ui/end_result_look.h"
#include "ui/endgame_view_controller.h"
#include "ui/ingame_view_controller.h"
#include "ui/play_feedback_view.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

class FeedbackViewsTest : public ViewsTest {
 protected:
  void StartPlaying(int seconds = 0) { OpenLevel(0, false, seconds); }
  IngameManager& game() { return *IngameManager::Instance(); }
  PlayerController& ball() { return *PlayerController::Instance(); }
  int Count(const std::vector<std::string>& lines, const std::string& fragment) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }
};

TEST_F(FeedbackViewsTest, TheLastSecondsWarnAndTimesUpShowsAsTheBallIsLostUntilTheEndView) {
  StartTrace();
  StartPlaying(7);
  PlayFeedbackView* hud = views().IngameViewController()->GetComponent<PlayFeedbackView>();
  ASSERT_NE(hud, nullptr);
  Text* timeText = hud->timeText;
  ASSERT_NE(timeText, nullptr);
  float warnedAt = -1.0f;
  bool pulsed = false;
  bool lostWithText = false;
  while (ball().PlayerState() == PlayerState::Player_Living) {
    Frames(1);
    if (hud->Warning() && warnedAt < 0.0f) warnedAt = game().CurrentTime();
    if (ball().PlayerState() == PlayerState::Player_Living) {
      EXPECT_FALSE(Active("TimesUpText"));
    }
    pulsed = pulsed || (hud->Warning() && timeText->color() != glm::vec4(1.0f));
    if (ball().PlayerState() == PlayerState::Player_Died) lostWithText = Active("TimesUpText") && game().TimeRanOut();
    ASSERT_LT(Time::GameTime(), 30.0);
  }
  EXPECT_TRUE(lostWithText) << "TIME'S UP must be up in the frame the ball is lost";
  EXPECT_EQ(TextOf("TimesUpText"), "TIME'S UP");
  EXPECT_LE(warnedAt, 5.0f);
  EXPECT_GT(warnedAt, 4.9f);
  EXPECT_TRUE(pulsed);
  // It stays until the end view takes over.
  while (views().ActiveViewType() != ViewType::ENDGAME_VIEW) {
    EXPECT_TRUE(Active("TimesUpText"));
    Frames(1);
    ASSERT_LT(Time::GameTime(), 30.0);
  }
  EXPECT_FALSE(Active("TimesUpText"));

  const std::vector<std::string> ticks = TraceLines("countdown_tick");
  ASSERT_EQ(ticks.size(), 5u);
  for (int s = 5; s >= 1; --s) {
    EXPECT_NE(ticks[static_cast<std::size_t>(5 - s)].find("\"seconds\":" + std::to_string(s)), std::string::npos);
  }
  const std::vector<std::string> sounds = TraceLines("sound");
  EXPECT_EQ(Count(sounds, "\"clip\":\"countdownTick\""), 5);
  EXPECT_EQ(Count(sounds, "\"clip\":\"timesUp\""), 1);
  // The clock's end, then the ball, in that order.
  const std::string all = TraceText();
  const std::size_t timesUp = all.find("\"event\":\"times_up\"");
  ASSERT_NE(timesUp, std::string::npos);
  EXPECT_LT(timesUp, all.find("Player_Died"));
  EXPECT_NE(all.find("\"text\":\"TIME'S UP\""), std::string::npos);

  // The failed end view: not the gold, and how far down the ball came (it never broke a ring).
  RunFor(1.0);
  const EndResultLook* look = views().EndGameViewController()->GetComponent<EndResultLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->sunburstImage->color(), look->failedSunburst);
  EXPECT_NE(look->failedSunburst, look->completedSunburst);
  EXPECT_TRUE(Active("DepthText"));
  EXPECT_EQ(TextOf("DepthText"), "REACHED 0% OF THE TOWER");
}

TEST_F(FeedbackViewsTest, ACompletedLevelKeepsTheGoldAndNoDepthLine) {
  StartPlaying();
  game().CompletedLevel();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::ENDGAME_VIEW; }, 2.0));
  const EndResultLook* look = views().EndGameViewController()->GetComponent<EndResultLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->sunburstImage->color(), look->completedSunburst);
  EXPECT_FALSE(Active("DepthText"));
}

TEST(DepthLine, RoundsDownSoOnlyTheBottomReadsWhole) {
  EXPECT_EQ(EndResultLook::DepthLine(0.0f), "REACHED 0% OF THE TOWER");
  EXPECT_EQ(EndResultLook::DepthLine(0.647f), "REACHED 64% OF THE TOWER");
  EXPECT_EQ(EndResultLook::DepthLine(0.999f), "REACHED 99% OF THE TOWER");
  EXPECT_EQ(EndResultLook::DepthLine(1.0f), "REACHED 100% OF THE TOWER");
  EXPECT_EQ(EndResultLook::DepthLine(1.7f), "REACHED 100% OF THE TOWER");
}

TEST_F(FeedbackViewsTest, TheReviveOfferTicksEachSecondItHasLeft) {
  StartTrace();
  LetRewardedAdsFill();
  StartPlaying();
  ASSERT_TRUE(WaitForRewardedAd());
  PlayerController::Instance()->PlayerDied();
  game().HandlePlayerDied();
  ASSERT_TRUE(RunUntil([&] { return views().ActiveViewType() == ViewType::REVIVE_VIEW; }, 2.0));
  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_GameOver; }, 7.0));
  const std::vector<std::string> ticks = TraceLines("revive_tick");
  ASSERT_EQ(ticks.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(ticks[static_cast<std::size_t>(i)].find("\"seconds\":" + std::to_string(5 - i)), std::string::npos) << ticks[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(Count(TraceLines("sound"), "\"clip\":\"countdownTick\""), 5);
}

TEST_F(FeedbackViewsTest, AHeldRunShowsItsComboDepthAndImmortalLook) {
  StartTrace();
  StartPlaying();
  PlayFeedbackView* hud = views().IngameViewController()->GetComponent<PlayFeedbackView>();
  ASSERT_NE(hud, nullptr);
  Input::Queue({PointerEventKind::Down, {540.0f, 1200.0f}});
  int immortalFrames = 0, comboFrames = 0;
  bool released = false;
  while (ball().PlayerState() == PlayerState::Player_Living && Time::GameTime() < 60.0) {
    Frames(1);
    if (ball().PlayerState() != PlayerState::Player_Living) break;
    const int combo = ball().ComboCount();
    EXPECT_EQ(Active("ComboText"), combo >= hud->comboFrom);
    if (combo >= hud->comboFrom) {
      ++comboFrames;
      EXPECT_EQ(TextOf("ComboText"), "x" + std::to_string(combo));
    }
    EXPECT_NEAR(hud->progressSlider->fillAmount(), game().TowerProgress(), 1e-6f);
    const bool immortal = ball().IsImmortalMode();
    immortalFrames += immortal;
    EXPECT_EQ(Active("ImmortalTint"), immortal);
    EXPECT_EQ(ball().meshRenderer->tint, immortal ? PlayerController::kImmortalGlow : glm::vec4(1.0f));
    // Let go once, a little way down: the next press starts the count again.
    if (!released && combo >= 4) {
      released = true;
      Input::Queue({PointerEventKind::Up, {540.0f, 1200.0f}});
      Frames(1);
      Input::Queue({PointerEventKind::Down, {540.0f, 1200.0f}});
      Frames(1);
      EXPECT_LT(ball().ComboCount(), 2);
      EXPECT_FALSE(Active("ComboText"));
    }
  }
  EXPECT_TRUE(released);
  EXPECT_GT(comboFrames, 10);
  EXPECT_GT(immortalFrames, 10) << "the run should have reached immortal mode";
  EXPECT_GT(game().TowerProgress(), 0.3f);
  // Immortal mode came on with its sound, and its end was announced with half a second left
  // (the last one may end after the finish).
  RunFor(ball().Params().ImmortalModeActiveTime + 0.1);
  const std::vector<std::string> sounds = TraceLines("sound");
  EXPECT_GE(Count(sounds, "\"clip\":\"immortalStart\""), 1);
  const std::vector<std::string> endings = TraceLines("immortal_ending");
  ASSERT_GE(endings.size(), 1u);
  for (const std::string& e : endings) {
    const float left = std::stof(e.substr(e.find("\"left\":") + 7));
    EXPECT_GT(left, 0.5f - 1.0f / 60.0f) << e;
    EXPECT_LE(left, 0.5f) << e;
  }
  EXPECT_EQ(Count(sounds, "\"clip\":\"immortalEnding\""), static_cast<int>(endings.size()));
}

}  // namespace
}  // namespace Quillmoor::testing
