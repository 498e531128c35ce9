// Every screen of the game drawn by the real GLES 3 backend under Mesa (EGL surfaceless) at half
// of 1080x1920 (9:16), 1080x2340 (9:19.5) and 1440x1920 (3:4), checked for what a player would see
// at a few telling places (a button's colour where the button is, the 3D scene behind the home
// menu reaching the screen's top and bottom rows). With QUILLMOOR_VIEWS_PNG_DIR set, each screen
// is also written there as <name>-<shape>.png to look at (the gallery in docs/screenshots).
#include <algorithm>
#include <cstdlib>

#include "engine/render/gl/egl_offscreen.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/ui/render_bridge/ui_render_bridge.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "layouts/view_style.h"
#include "pictures_fixture.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "services/services_manager.h"
#include "ui/leaderboard_view_controller.h"

namespace Quillmoor::testing {
namespace {

struct PictureShape {
  glm::ivec2 size;
  const char* name;
};

class ViewPictures : public PicturesTest, public ::testing::WithParamInterface<PictureShape> {
 protected:
  ViewPictures() : PicturesTest(GetParam().size, std::string("-") + GetParam().name) {}
};

TEST_P(ViewPictures, HomeWithItsSettingsOpenAndTheLookUpInReferencePixels) {
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 1250);
  Open("Home");
  RunFor(1.2);
  Snap("home");
  EXPECT_TRUE(Near(At("PlayButton", {-20.0f, 30.0f}), ViewPalette::kOrange)) << "the play button's face";
  // No band: the sky and the scene reach the first and the last row, never the canvas's bar colour.
  for (int y : {0, kH - 1}) {
    for (int x : {5, kW / 2, kW - 5}) {
      EXPECT_FALSE(Near(glm::ivec3(screen.At(x, y)), ViewPalette::kNight, 10)) << x << "," << y;
      EXPECT_GT(glm::ivec3(screen.At(x, y)).b, 60) << x << "," << y;
    }
  }
  // Script pixels are this screen's scaled to 1080 wide.
  const float k = 1080.0f / static_cast<float>(kW);
  const glm::vec2 screenCentre = *ui.FindShownElement("PlayButton");
  const glm::vec2 reference = *FindShownElementCenter("PlayButton");
  EXPECT_NEAR(reference.x, screenCentre.x * k, 0.5f);
  EXPECT_NEAR(reference.y, screenCentre.y * k, 0.5f);
  ASSERT_TRUE(Click("SettingButton"));
  RunFor(0.8);
  Snap("home_settings");
  const glm::vec2 share = *ui.FindShownElement("ShareButton");
  EXPECT_LT(share.x, kW * 0.2f);
  EXPECT_GT(share.x, 0.0f);
}

TEST_P(ViewPictures, TutorialThenTheHudMidPlay) {
  Open("Ingame", true);
  RunFor(0.8);
  Snap("tutorial");
  ASSERT_TRUE(Shown("CloseTutorialButton"));
  EXPECT_TRUE(Near(At("CloseTutorialButton", {0.0f, 32.0f}), ViewPalette::kGreen));
  ASSERT_TRUE(Click("CloseTutorialButton"));
  RunFor(0.6);
  Snap("hud");
  EXPECT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_Playing);
  EXPECT_TRUE(Shown("TimeSlider"));
}

TEST_P(ViewPictures, ReviveOffer) {
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  LetRewardedAdsFill();
  Open("Ingame");
  RunFor(0.5);
  PlayerController::Instance()->PlayerDied();
  IngameManager::Instance()->HandlePlayerDied();
  RunFor(2.6);
  Snap("revive");
  EXPECT_TRUE(Near(At("ReviveButton", {0.0f, 36.0f}), ViewPalette::kGreen, 60));
}

TEST_P(ViewPictures, BothEndLayouts) {
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  Open("Ingame", true);
  ASSERT_TRUE(RunUntil([] { return IngameManager::Instance()->IngameState() == IngameState::Ingame_CompleteLevel; }, 60.0));
  RunFor(2.5);
  Snap("end_completed");
  EXPECT_FALSE(Shown("NextLevelButton"));
  ASSERT_TRUE(Click("ClaimButton"));
  RunFor(0.6);
  EXPECT_TRUE(Shown("NextLevelButton"));
  ASSERT_TRUE(Click("HomeButton"));
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Home"; }, 3.0));
  RunFor(0.5);
  ASSERT_TRUE(Click("PlayButton"));
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Ingame"; }, 3.0));
  RunFor(0.5);
  PlayerController::Instance()->PlayerDied();
  IngameManager::Instance()->HandlePlayerDied();
  RunFor(2.5);
  if (Shown("ClaimButton")) {  // coins picked up before the fall come first
    ASSERT_TRUE(Click("ClaimButton"));
    RunFor(0.6);
  }
  Snap("end_failed");
  EXPECT_TRUE(Shown("ReplayLevelButton"));
  EXPECT_TRUE(Near(At("ReplayLevelButton", {0.0f, 40.0f}), ViewPalette::kOrange, 60));
}

TEST_P(ViewPictures, MenuViews) {
  Open("Home");
  RunFor(1.0);
  ASSERT_TRUE(Click("RewardButton"));
  RunFor(1.0);
  Snap("daily_reward");
  EXPECT_TRUE(Near(At("CloseButton", {0.0f, 22.0f}), ViewPalette::kRed, 60));
  views().OnShowView(ViewType::LEADERBOARD_VIEW);
  RunFor(1.0);
  Snap("leaderboard");
  EXPECT_TRUE(Near(At("CloseButton", {0.0f, 22.0f}), ViewPalette::kRed, 60));
  // The board as a reachable service fills it, the player at rank 3.
  prefs.SetString(PreferenceKeys::PPK_SAVED_USER_NAME, "Ada");
  LeaderboardViewController& board = *views().LeaderboardViewController();
  board.setUsernamePanelTrans->gameObject().SetActive(false);
  board.servicesUnavailablePanelTrans->gameObject().SetActive(false);
  board.leaderboardPanelTrans->gameObject().SetActive(true);
  std::vector<LeaderboardParams> rows;
  for (const char* name : {"Maximilian Longname", "Bo", "Ada", "Celeste", "Dmitri", "Eun", "Farah", "Gus"}) {
    rows.emplace_back(name, 120 - static_cast<int>(rows.size()) * 7);
  }
  board.StartRoutine(board.CRCreateLeaderboardItems(rows));
  RunFor(1.0);
  Snap("leaderboard_board");
  views().OnShowView(ViewType::LOADING_VIEW);
  RunFor(0.2);
  Snap("loading");
  // Opaque: the scene behind does not show through.
  EXPECT_TRUE(Near(glm::ivec3(screen.At(10, kH - 10)), ViewPalette::kNight, 6));
}

TEST_P(ViewPictures, CharacterShop) {
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 800);
  Open("Character");
  RunFor(1.0);
  Snap("character");
  EXPECT_TRUE(Shown("CloseButton"));
  EXPECT_TRUE(Shown("InUseBadge"));
  // The next ball, still locked: readable in its dim tint, with its price on the button.
  Input::Queue({PointerEventKind::Down, {kW * 0.75f, kH * 0.5f}});
  Frames(1);
  for (int i = 1; i <= 4; ++i) {
    Input::Queue({PointerEventKind::Move, {kW * 0.75f - static_cast<float>(i) * 30.0f, kH * 0.5f}});
    Frames(1);
  }
  Input::Queue({PointerEventKind::Up, {kW * 0.75f - 120.0f, kH * 0.5f}});
  RunFor(0.6);
  Snap("character_locked");
  EXPECT_TRUE(Shown("LockedBadge"));
  EXPECT_TRUE(Shown("UnlockButton"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ViewPictures,
                         ::testing::Values(PictureShape{{540, 960}, "9x16"}, PictureShape{{540, 1170}, "9x19.5"},
                                           PictureShape{{720, 960}, "3x4"}),
                         [](const ::testing::TestParamInfo<PictureShape>& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '.', '_');
                           return n;
                         });

}  // namespace
}  // namespace Quillmoor::testing
