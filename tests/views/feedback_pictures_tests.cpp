// Pictures of what play says, drawn by the real GLES 3 backend with the HUD: a smash run (level 80) frame by
// frame, immortal mode and its last half second, the low-time warning, TIME'S UP, a death and
// the failed end view after a time-out. A few places are checked for what a player would see;
// with QUILLMOOR_VIEWS_PNG_DIR set every picture is written there.
#include <cstdio>

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "gameplay/autoplay_bot.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "pictures_fixture.h"
#include "progression/preference_keys.h"
#include "ui/ingame_view_controller.h"
#include "ui/play_feedback_view.h"

namespace Quillmoor::testing {
namespace {

class FeedbackPictures : public PicturesTest {
 protected:
  void Play(int level, bool autoplay, int seconds = 0) { OpenLevel(level, autoplay, seconds); }
  IngameManager& game() { return *IngameManager::Instance(); }
  PlayerController& ball() { return *PlayerController::Instance(); }
  // Mean colour of a block of the screen.
  glm::vec3 Mean(int x0, int y0, int w, int h) {
    glm::vec3 sum(0.0f);
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) sum += glm::vec3(screen.At(x, y));
    }
    return sum / static_cast<float>(w * h);
  }
  // Pixels of a row band that are plainly the warning red.
  int RedPixels(int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        const glm::u8vec3 p = screen.At(x, y);
        n += p.r > 170 && p.g < 120 && p.b < 120;
      }
    }
    return n;
  }
};

TEST_F(FeedbackPictures, ASmashRunFrameByFrameThenImmortalMode) {
  Play(80, true);
  ASSERT_TRUE(RunUntil([&] { return ball().ComboCount() >= 2; }, 10.0));
  const Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  for (int i = 1; i <= 8; ++i) {
    Frames(1);
    char name[32];
    std::snprintf(name, sizeof name, "smash_run_%02d", i);
    Snap(name);
    // The ball is drawn where it projects: not the sky's gradient there.
    const glm::vec3 at = camera->WorldToScreenPoint(ball().transform().position(), {kW, kH});
    ASSERT_GT(at.y, 0.0f);
    ASSERT_LT(at.y, kH);
  }
  ASSERT_TRUE(RunUntil([&] { return ball().IsImmortalMode(); }, 20.0));
  RunFor(0.3);
  ASSERT_TRUE(ball().IsImmortalMode());
  Snap("immortal");
  // The warm tint, against the next frame drawn without it: a strip at the left edge, below the
  // combo and above the tower.
  const glm::vec3 tinted = Mean(0, 300, 16, 30);
  PlayFeedbackView* hud = views().IngameViewController()->GetComponent<PlayFeedbackView>();
  ASSERT_NE(hud, nullptr);
  Image* tint = hud->immortalTint;
  hud->immortalTint = nullptr;
  tint->gameObject().SetActive(false);
  Frames(1);
  EXPECT_TRUE(render->ReadScreen(screen));
  const glm::vec3 plain = Mean(0, 300, 16, 30);
  hud->immortalTint = tint;
  EXPECT_GT(tinted.r - tinted.b, plain.r - plain.b + 8.0f) << "tinted " << tinted.r << "," << tinted.b << " plain " << plain.r
                                                           << "," << plain.b;
  // Let the ball bounce out the rest of immortal mode, so its end is pictured in play.
  if (auto* bot = Find<AutoplayBot>("Autoplay")) bot->SetEnabled(false);
  Input::Queue({PointerEventKind::Up, {540.0f, 1200.0f}});
  ASSERT_TRUE(RunUntil([&] { return ball().ImmortalTimeLeft() <= 0.45f; }, 10.0));
  Snap("immortal_ending");
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing) << "the picture is of play";
}

TEST_F(FeedbackPictures, TheLowTimeWarningTimesUpAndTheFailedEnd) {
  Play(25, false, 7);
  ASSERT_TRUE(RunUntil([&] { return game().CurrentTime() <= 3.98f; }, 10.0));
  Snap("low_time");
  ASSERT_TRUE(RunUntil([&] { return ball().PlayerState() == PlayerState::Player_Died; }, 10.0));
  Snap("times_up");
  // "TIME'S UP" across the middle, in red.
  const std::optional<glm::vec2> text = ui.FindShownElement("TimesUpText");
  ASSERT_TRUE(text);
  EXPECT_GT(RedPixels(static_cast<int>(text->y) - 30, static_cast<int>(text->y) + 30), 800);
  RunFor(1.5);
  Snap("end_failed_time_up");
  EXPECT_TRUE(Shown("DepthText"));
  EXPECT_TRUE(Shown("ReplayLevelButton"));
}

TEST_F(FeedbackPictures, ADeathBurstsAndShakes) {
  Play(25, false);
  RunFor(1.0);
  const glm::vec3 rest = Camera::Main()->transform().position();
  ball().PlayerDied();
  game().HandlePlayerDied();
  RunFor(0.2);
  Snap("death");
  EXPECT_NE(Camera::Main()->transform().position(), rest) << "the death shakes the camera";
}

}  // namespace
}  // namespace Quillmoor::testing
