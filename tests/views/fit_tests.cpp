// Every text of every view, with the longest values the game can show (10-digit balances and
// levels, 5-digit prices and rewards, 64-byte leaderboard names, the longest countdown), stays on
// its lines inside its box; with the fitting switched off the same walk finds the overflows.
// The walk is generic: all texts of the views as they stand, whatever elements they hold.
#include <algorithm>
#include <sstream>

#include "engine/core/time.h"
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
      if (oneLine && TextFits(t->lastLayout(), box)) continue;
      const glm::vec2 e = TextExtent(t->lastLayout());
      std::ostringstream s;
      s << state << ": " << t->gameObject().name() << " '" << t->shownText() << "' (" << e.x << " x " << e.y
        << " in a box of " << box.x << " x " << box.y << ", " << t->lastLayout().lines.size() << " lines)";
      spilled.push_back(s.str());
    }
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

INSTANTIATE_TEST_SUITE_P(Shapes, FitTest, ::testing::Values(glm::ivec2(1080, 1920)));

}  // namespace
}  // namespace Quillmoor::testing
