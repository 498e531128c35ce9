// Every text of every view, with the longest values the game can show (10-digit balances and
// levels, 5-digit prices and rewards, 64-byte leaderboard names, the longest countdown), stays on
// its lines inside its box, and reads at 4.5:1 or better: against the shapes drawn under it, or
// against its own outline (over the 3D scene, or on a light button). With the fitting switched
// off, or the rank rows' backgrounds taken away, the same walk finds the faults. The walk is
// generic: all texts of the views as they stand, whatever elements they hold.
#include <algorithm>
#include <sstream>

#include "engine/core/time.h"
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/ingame_manager.h"
#include "progression/character_infor_controller.h"
#include "progression/character_manager.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "progression/reward_date_time.h"
#include "services/services_manager.h"
#include "ui/character_view_controller.h"
#include "ui/daily_reward_view_controller.h"
#include "ui/endgame_view_controller.h"
#include "ui/leaderboard_view_controller.h"
#include "ui/view_support.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

float Luminance(glm::vec3 c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(glm::vec3 a, glm::vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

constexpr int kLongest = 1999999999;  // ten digits, within the counters' range
constexpr int kPrice = 99999;

class FitTest : public ViewsTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  FitTest() : ViewsTest(GetParam()) {}

  // The texts of the shown view (and the views' own overlays) that break a word or spill out of
  // their box, as "state: name 'text' (w x h in a box of w x h)".
  std::vector<Text*> AllTexts(bool includeInactive) {
    std::vector<Text*> texts;
    for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()}) {
      for (std::size_t i = 0; i < scene->rootCount(); ++i) scene->GetRoot(i).GetComponentsInChildren(texts, includeInactive);
    }
    return texts;
  }
  void Walk(const std::string& state) {
    Relayout();  // paints, so every shown text is laid out as drawn
    const std::vector<Text*> texts = AllTexts(false);
    for (Text* t : texts) {
      // Not drawn (clear), or an input's line that slides to follow its caret inside the field.
      if (ui.frame().Find(&t->gameObject()) < 0 || t->shownText().empty() || t->followCaret) continue;
      const glm::vec2 box = t->lastLayoutSize();
      if (box.x < 0.0f) continue;
      ++walked;
      // Numbers (and the names beside them) stay on one line; prose may wrap between words.
      const std::string& shown = t->shownText();
      const bool number = shown.find_first_of("0123456789") != std::string::npos;
      const std::size_t lines = 1 + static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n'));
      const bool oneLine = !number || t->lastLayout().lines.size() <= lines;
      CheckContrast(state, *t);
      if (oneLine && TextFits(t->lastLayout(), box)) continue;
      const glm::vec2 e = TextExtent(t->lastLayout());
      std::ostringstream s;
      s << state << ": " << t->gameObject().name() << " '" << t->shownText() << "' (" << e.x << " x " << e.y
        << " in a box of " << box.x << " x " << box.y << ", " << t->lastLayout().lines.size() << " lines)";
      spilled.push_back(s.str());
    }
  }
  // The plain shapes painted before the text under its centre, composited in painter's order;
  // what they leave uncovered is the 3D scene, of any colour.
  void CheckContrast(const std::string& state, const Text& t) {
    const UiFrame& frame = ui.frame();
    const int at = frame.Find(&t.gameObject());
    const UiNode& node = frame.nodes[static_cast<std::size_t>(at)];
    const glm::vec2 centre = node.toScreen.Apply(node.local.center());
    glm::vec3 under(0.0f);
    float covered = 0.0f;
    for (int i = 0; i < at; ++i) {
      const UiNode& n = frame.nodes[static_cast<std::size_t>(i)];
      const Image* img = dynamic_cast<const Image*>(n.graphic);
      if (!img || n.degenerate || img->shape == ImageShape::Sprite || img->fillMethod != UiFillMethod::None ||
          img->outlineWidth > 0.0f) {
        continue;
      }
      const glm::vec2 a = n.toScreen.Apply(n.local.min), b = n.toScreen.Apply(n.local.max);
      if (!UiRect{glm::min(a, b), glm::max(a, b)}.Contains(centre)) continue;
      const glm::vec4 c = img->color() * img->tint();
      const float alpha = c.a * n.alpha;
      under = under * (1.0f - alpha) + glm::vec3(c) * alpha;
      covered = covered * (1.0f - alpha) + alpha;
    }
    const glm::vec3 ink(t.color());
    float best = covered > 0.97f ? Contrast(ink, under / covered) : 0.0f;
    // An outline of some weight is what the glyphs are read against.
    if (t.outlineColor.a >= 0.8f && t.outlineWidth >= 0.04f * t.fontSize) {
      best = std::max(best, Contrast(ink, glm::vec3(t.outlineColor)));
    }
    if (best >= 4.5f) return;
    std::ostringstream s;
    s << state << ": " << t.gameObject().name() << " '" << t.shownText() << "' " << best << ":1";
    if (covered <= 0.97f) s << " over the scene";
    unreadable.push_back(s.str());
  }
  static std::string Lines(const std::vector<std::string>& list) {
    std::string all;
    for (const std::string& s : list) all += "\n  " + s;
    return all;
  }
  std::string Spilled() const {
    std::string all;
    for (const std::string& s : spilled) all += "\n  " + s;
    return all;
  }
  bool SpilledHas(const std::string& fragment) const {
    for (const std::string& s : spilled) {
      if (s.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  void FitEveryText(bool on) {
    for (Text* t : AllTexts(true)) t->bestFit = on;
  }

  void LongestValues() {
    prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, kLongest);
    prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, kLongest);
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 0);
  }
  static std::string LongName() { return std::string(64, 'W'); }

  void HomeStates() {
    Open("Home");
    RunFor(1.2);
    Walk("home");
    ASSERT_TRUE(Click("SettingButton"));
    RunFor(1.0);
    Walk("home, side buttons out");
  }
  void DailyRewardStates() {
    views().OnShowView(ViewType::DAILY_REWARD_VIEW);
    for (DailyRewardItemController* item : views().DailyRewardViewController()->listDailyRewardItemController) {
      item->OnSetup(DayType::DAY_9, kPrice);
    }
    RunFor(1.0);
    Walk("daily reward, to claim");
    // Claimed a second ago: the countdown at its longest, 23:59:59.
    prefs.SetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD,
                    FormatRewardDateTime(FromLocalSeconds(ToLocalSeconds(Time::LocalNow()) - 1)));
    Frames(1);
    EXPECT_EQ(TextOf("NextRewardTimeText"), "23:59:59");
    Walk("daily reward, counting down");
  }
  void LeaderboardStates() {
    views().OnShowView(ViewType::LEADERBOARD_VIEW);
    LeaderboardViewController& board = *views().LeaderboardViewController();
    board.usernameInputField->SetText(LeaderboardViewController::LimitUsernameBytes(LongName()));
    board.usernameErrorText->SetText(LeaderboardViewController::kPatternRefused);
    SetShown(board.usernameErrorText, true);
    RunFor(1.0);
    Walk("leaderboard, choosing a name");
    SetShown(board.setUsernamePanelTrans, false);
    SetShown(board.servicesUnavailablePanelTrans, true);
    Walk("leaderboard, offline");
    SetShown(board.servicesUnavailablePanelTrans, false);
    SetShown(board.leaderboardPanelTrans, true);
    for (int rank : {1, 2, 3, 4, 5, 100}) {
      LeaderboardItemController* row = board.GetLeaderboardItemController();
      row->gameObject().SetParent(&board.contentTrans->gameObject(), false);
      row->gameObject().SetActive(true);
      row->OnSetup(rank, LeaderboardParams(LongName(), kLongest));
    }
    board.localUsernameText->SetText("#100. " + LongName());
    RunFor(0.5);
    Walk("leaderboard, long names");
    // A name too long for its row is cut, not wrapped.
    EXPECT_NE(board.localUsernameText->shownText().find("\u2026"), std::string::npos);
  }
  void PlayStates() {
    Open("Ingame");
    RunFor(1.0);
    Walk("first level, tutorial");
    views().OnShowView(ViewType::REVIVE_VIEW);
    RunFor(1.2);
    Walk("revive");
    ServicesManager::Instance()->CoinManager()->SetCollectedCoins(kPrice);
    for (bool completed : {true, false}) {
      if (completed) IngameManager::Instance()->CompletedLevel();
      views().OnShowView(ViewType::ENDGAME_VIEW);
      RunFor(1.5);
      Walk(completed ? "level completed, coins to claim" : "level failed, coins to claim");
    }
    ASSERT_TRUE(Click("ClaimButton"));
    RunFor(1.0);
    Walk("level failed, claimed");
  }
  void ShopStates() {
    prefs.SetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, 1);  // a locked ball in front
    Open("Character");
    CharacterManager* carousel = Find<CharacterManager>("CharacterManager");
    ASSERT_NE(carousel, nullptr);
    for (CharacterInforController* ball : carousel->listCharacterInforController) ball->characterPrice = kPrice;
    views().CharacterViewController()->UpdateCharacterInfor(carousel->currentCharacterController);
    RunFor(1.0);
    Walk("ball shop, a locked ball");
  }

  int walked = 0;
  std::vector<std::string> spilled;
  std::vector<std::string> unreadable;
};

TEST_P(FitTest, EveryTextOfEveryViewFitsWithTheLongestValues) {
  LongestValues();
  HomeStates();
  DailyRewardStates();
  LeaderboardStates();
  PlayStates();
  ShopStates();
  EXPECT_GT(walked, 100);  // the walk saw the views' texts
  EXPECT_TRUE(spilled.empty()) << Spilled();
  EXPECT_TRUE(unreadable.empty()) << Lines(unreadable);
}

TEST_P(FitTest, WithoutTheFitTheLongNumbersSpill) {
  LongestValues();
  Open("Home");
  FitEveryText(false);
  RunFor(1.2);
  Walk("home");
  ShopStates();
  EXPECT_TRUE(SpilledHas("home: Amount")) << Spilled();
  EXPECT_TRUE(SpilledHas("CharPriceText")) << Spilled();
}

TEST_P(FitTest, WithoutTheirFacesTheRankColoursAreUnreadable) {
  RegisterScenes();
  engine.LoadSceneNow("Home");
  Frames(1);
  LeaderboardStates();
  ASSERT_TRUE(unreadable.empty()) << Lines(unreadable);
  for (LeaderboardItemController* row : views().LeaderboardViewController()->listLeaderboardItemController) {
    row->background->SetColor(row->plainBackground);
  }
  Walk("plain rows");
  const std::string found = Lines(unreadable);
  EXPECT_NE(found.find("'#3. W"), std::string::npos) << found;  // pure blue on navy
  EXPECT_NE(found.find("'#1. W"), std::string::npos) << found;  // pure red
}

// 9:16, 9:19.5 and 3:4.
INSTANTIATE_TEST_SUITE_P(Shapes, FitTest,
                         ::testing::Values(glm::ivec2(1080, 1920), glm::ivec2(1080, 2340), glm::ivec2(1440, 1920)));

}  // namespace
}  // namespace Quillmoor::testing
