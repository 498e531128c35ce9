// The banner ad covers no control: every view, in each of its states, with the simulated ad-unit
// banner up at the bottom (its size from the network, as in the game), has no shown button, input,
// list or non-empty text of the views' canvas reaching into the banner's strip. Without a banner
// network the views use the whole canvas. Each at 9:16, 9:19.5 with a notch and a gesture bar, and 3:4.
#include <algorithm>
#include <sstream>

#include "engine/ui/text.h"
#include "engine/ui/ui_frame.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "layouts/view_style.h"
#include "progression/preference_keys.h"
#include "ui/character_view_controller.h"
#include "ui/leaderboard_view_controller.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

// What one look at the views' canvas found, in reference pixels (origin top left, y down).
struct Coverage {
  std::vector<std::string> checked;  // names of the controls looked at
  std::vector<std::string> covered;  // those reaching into the strip, with their extent
  bool Checked(const std::string& name) const { return std::find(checked.begin(), checked.end(), name) != checked.end(); }
};

struct Shape {
  glm::ivec2 screen;
  glm::vec4 safeInsets;  // screen pixels: left, top, right, bottom
};

class BannerClearanceTest : public ViewsTest, public ::testing::WithParamInterface<Shape> {
 protected:
  BannerClearanceTest() : ViewsTest(GetParam().screen) {
    ui.SetSafeInsets(GetParam().safeInsets);
    AttachAds();
  }

  // Opens `scene` and waits for the banner; the strip is where the network put it.
  void OpenWithBanner(const std::string& scene, bool autoplay = false) {
    Open(scene, autoplay);
    ASSERT_TRUE(RunUntil([&] { return ads->screen().BannerShown(); }, 5.0)) << "no banner came up";
    strip = ads->screen().BannerRect();
    ASSERT_GT(strip.height, 0.0f);
    const CanvasViewport vp = ui.viewport();
    EXPECT_NEAR(strip.y + strip.height, vp.size.y - vp.safeInsets.w, 1.0f) << "the banner sits on the safe area's bottom";
  }

  // Every shown control of the views' canvas: its on-screen rectangle (inside its clip) mapped to
  // reference pixels, and whether it overlaps the strip by more than a rounding error.
  Coverage Look() {
    Relayout();
    Coverage out;
    const UiFrame& frame = ui.frame();
    const Canvas* viewsCanvas = views().GetComponent<Canvas>();
    for (const UiCanvasEntry& entry : frame.canvases) {
      if (entry.canvas != viewsCanvas) continue;
      const CanvasViewport& vp = entry.viewport;
      for (std::uint32_t i = entry.first; i < entry.end; ++i) {
        const UiNode& n = frame.nodes[i];
        if (n.degenerate || n.alpha <= 0.0f) continue;
        const auto* text = dynamic_cast<const Text*>(n.graphic);
        if (!n.selectable && !n.scroll && !(text && !text->text().empty())) continue;
        const glm::vec2 a = n.toScreen.Apply(n.local.min), b = n.toScreen.Apply(n.local.max);
        UiRect r{glm::min(a, b), glm::max(a, b)};
        if (n.clip >= 0) r = r.Intersect(frame.clips[static_cast<std::size_t>(n.clip)]);
        if (r.Empty()) continue;
        const glm::vec2 lo = (r.min - vp.offset) / vp.scale, hi = (r.max - vp.offset) / vp.scale;
        const std::string& name = n.object->name();
        out.checked.push_back(name);
        const float overlapX = std::min(hi.x, strip.x + strip.width) - std::max(lo.x, strip.x);
        const float overlapY = std::min(hi.y, strip.y + strip.height) - std::max(lo.y, strip.y);
        if (overlapX > 0.5f && overlapY > 0.5f) {
          std::ostringstream s;
          s << name << " (y " << lo.y << ".." << hi.y << ")";
          out.covered.push_back(s.str());
        }
      }
    }
    return out;
  }

  // The state shows its bottom-most controls and none of them is under the banner.
  void ExpectClear(const std::string& state, std::initializer_list<const char*> lowest) {
    const Coverage c = Look();
    for (const char* name : lowest) EXPECT_TRUE(c.Checked(name)) << state << ": " << name << " was not on screen";
    std::string covered;
    for (const std::string& s : c.covered) covered += "\n  " + s;
    EXPECT_TRUE(c.covered.empty()) << state << ": under the banner (strip from y " << strip.y << "):" << covered;
  }

  AdRect strip;
};

TEST_P(BannerClearanceTest, HomeAndTheMenusOpenedFromIt) {
  OpenWithBanner("Home");
  ASSERT_TRUE(WaitForRewardedAd());  // the free-coins button shows
  RunFor(1.2);
  ExpectClear("home", {"CharacterButton", "RewardButton", "SettingButton", "Caption", "PlayButton"});
  ASSERT_TRUE(Click("SettingButton"));
  RunFor(0.8);
  ExpectClear("home with its side buttons", {"ShareButton", "MusicButton", "RemoveAdsButton", "SettingButton"});

  ASSERT_TRUE(Click("RewardButton"));
  RunFor(1.0);
  ExpectClear("daily reward", {"ClaimButton", "FreeCoinsButton", "RewardCoinText"});
  ASSERT_TRUE(Click("ClaimButton"));
  RunFor(0.5);
  ExpectClear("daily reward claimed", {"NextRewardTimeText", "FreeCoinsButton"});

  views().OnShowView(ViewType::LEADERBOARD_VIEW);
  RunFor(1.0);
  ExpectClear("leaderboard asking for a name", {"ConfirmButton", "UsernameInputField"});
  prefs.SetString(PreferenceKeys::PPK_SAVED_USER_NAME, "Ada");
  views().OnShowView(ViewType::LEADERBOARD_VIEW);
  RunFor(1.0);
  ExpectClear("leaderboard offline", {"DownText"});
  // The board as a reachable service fills it: more rows than the list shows, and the own line.
  LeaderboardViewController& board = *views().LeaderboardViewController();
  board.servicesUnavailablePanelTrans->gameObject().SetActive(false);
  board.leaderboardPanelTrans->gameObject().SetActive(true);
  std::vector<LeaderboardParams> rows;
  for (int i = 0; i < 14; ++i) rows.emplace_back("Player" + std::to_string(i), 60 - i);
  rows.emplace_back("Ada", 3);
  board.StartRoutine(board.CRCreateLeaderboardItems(rows));
  RunFor(2.0);
  ExpectClear("leaderboard board", {"LeaderboardList", "LocalUsernameText", "UsernameText"});
}

TEST_P(BannerClearanceTest, TheBallShopInBothOfItsButtons) {
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 800);
  OpenWithBanner("Character");
  RunFor(1.0);
  ExpectClear("ball shop, own ball", {"SelectButton", "SwipeHint", "CloseButton"});
  CharacterViewController& shop = *views().CharacterViewController();
  shop.selectButton->gameObject().SetActive(false);
  shop.unlockButton->gameObject().SetActive(true);
  ExpectClear("ball shop, locked ball", {"UnlockButton", "CharPriceText"});
}

TEST_P(BannerClearanceTest, PlayFromTheTutorialThroughReviveToBothEnds) {
  OpenWithBanner("Ingame");
  ASSERT_TRUE(WaitForRewardedAd());  // the revive offer and the double-coins button show
  RunFor(0.5);
  ExpectClear("tutorial", {"CloseTutorialButton", "GoalLine"});
  ASSERT_TRUE(Click("CloseTutorialButton"));
  RunFor(0.6);
  ExpectClear("HUD", {"LevelText", "TimeText"});

  PlayerController::Instance()->PlayerDied();
  IngameManager::Instance()->HandlePlayerDied();
  RunFor(2.6);
  ExpectClear("revive offer", {"ReviveButton", "CloseButton"});
  ASSERT_TRUE(Click("CloseButton"));
  ASSERT_TRUE(RunUntil([] { return IngameManager::Instance()->IngameState() == IngameState::Ingame_GameOver; }, 3.0));
  RunFor(2.5);
  ExpectClear("level failed", {"ReplayLevelButton", "HomeButton", "CharacterButton", "ShareButton"});
}

TEST_P(BannerClearanceTest, ACompletedLevelWithItsCoins) {
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  OpenWithBanner("Ingame", true);
  ASSERT_TRUE(WaitForRewardedAd());  // the double-coins button shows
  ASSERT_TRUE(RunUntil([] { return IngameManager::Instance()->IngameState() == IngameState::Ingame_CompleteLevel; }, 60.0));
  RunFor(2.5);
  ExpectClear("level completed", {"ClaimButton", "DoubleCoinButton", "ShareButton"});
  ASSERT_TRUE(Click("ClaimButton"));
  RunFor(0.6);
  ExpectClear("coins claimed", {"NextLevelButton", "HomeButton", "CharacterButton", "ShareButton"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, BannerClearanceTest,
                         ::testing::Values(Shape{{1080, 1920}, glm::vec4(0.0f)}, Shape{{1080, 2340}, {0, 132, 0, 63}},
                                           Shape{{1440, 1920}, glm::vec4(0.0f)}));

// A game without a banner network (the browser's) uses the whole canvas: home's bottom row rests
// on its bottom edge, the captions inside the strip a banner would take.
TEST_F(ViewsTest, WithoutABannerNetworkTheBottomRowRestsOnTheCanvasEdge) {
  static const ServicesContent noBanner = [] {
    ServicesContent c = Content();
    c.adRules.bannerAdType = BannerAdType::NONE;
    return c;
  }();
  GameScenesOptions options;
  options.levels = Levels();
  options.services = &noBanner;
  RegisterGameScenes(engine, options);
  engine.LoadSceneNow("Home");
  RunFor(1.2);
  Relayout();
  const std::optional<glm::vec2> caption = FindShownElementCenter("Caption");
  ASSERT_TRUE(caption);
  EXPECT_GT(caption->y, 1920.0f - kBannerBandHeight);
}

}  // namespace
}  // namespace Quillmoor::testing
