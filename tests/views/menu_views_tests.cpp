// The ball shop's carousel and view, the daily reward view and the leaderboard view's name rules,
// on the headless engine with the shipped data (nine balls: Cherry free, Lagoon 250, Lemon 500, ...;
// nine days: 50, 75, 100, ...).
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "progression/character_infor_controller.h"
#include "progression/character_manager.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "ui/character_view_controller.h"
#include "ui/daily_reward_view_controller.h"
#include "ui/leaderboard_view_controller.h"
#include "ui/view_support.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

class CarouselTest : public ViewsTest {
 protected:
  explicit CarouselTest(glm::ivec2 screen = {1080, 1920}) : ViewsTest(screen) {}
  CharacterManager& carousel() { return *Find<CharacterManager>("CharacterManager"); }
  float Z(int i) { return carousel().listCharacterInforController[static_cast<std::size_t>(i)]->transform().position().z; }
  float Scale(int i) { return carousel().listCharacterInforController[static_cast<std::size_t>(i)]->transform().localScale().x; }
  CharacterInforController* Current() { return carousel().currentCharacterController; }
  // A horizontal drag from x0 in steps of dx pixels a frame, then the release.
  void Swipe(float x0, float dx, int steps) {
    Input::Queue({PointerEventKind::Down, {x0, 900.0f}});
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Input::Queue({PointerEventKind::Move, {x0 + dx * static_cast<float>(i), 900.0f}});
      Frames(1);
    }
    Input::Queue({PointerEventKind::Up, {x0 + dx * static_cast<float>(steps), 900.0f}});
    Frames(1);
  }
};

TEST_F(CarouselTest, RowStandsAroundTheStoredBallWhichIsLargeAndSpinning) {
  for (const auto& [stored, current] : {std::pair{3, 3}, std::pair{12, 8}, std::pair{-2, 0}}) {
    SCOPED_TRACE(stored);
    prefs.SetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, stored);
    Open("Character");
    ASSERT_EQ(carousel().listCharacterInforController.size(), 9u);
    const float space = carousel().characterSpace;  // the shop's own spacing and front scale
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(Z(i), space * static_cast<float>(i - current));
    EXPECT_EQ(Current()->SequenceNumber(), current);
    EXPECT_FLOAT_EQ(Scale(current), carousel().characterScale);
    EXPECT_TRUE(Current()->IsRotating());
    EXPECT_EQ(views().ActiveViewType(), ViewType::CHARACTER_VIEW);
  }
}

TEST_F(CarouselTest, ShortSwipeSnapsBackLongSwipeTakesTheNeighbour) {
  Open("Character");
  // The shop's swipe gain follows its spacing: 60 px a frame is 0.15 of a space a frame toward -Z
  // (60 / (1/60) / 10 * factor / 60 = 6 * factor units, with factor = 0.025 * space).
  const float space = carousel().characterSpace;
  EXPECT_NEAR(carousel().scrollSpeedFactor, 0.025f * space, 1e-6f);
  Swipe(800.0f, -60.0f, 2);
  EXPECT_EQ(Current()->SequenceNumber(), 0);
  Frames(30);
  EXPECT_NEAR(Z(0), 0.0f, 1e-4f);
  EXPECT_NEAR(Scale(0), carousel().characterScale, 1e-4f);

  Swipe(800.0f, -60.0f, 4);  // 0.6 of a space: ball 1 stands nearest
  EXPECT_EQ(Current()->SequenceNumber(), 1);
  EXPECT_FALSE(carousel().listCharacterInforController[0]->IsRotating());
  EXPECT_TRUE(carousel().isSnaping);
  Frames(30);
  EXPECT_FALSE(carousel().isSnaping);
  EXPECT_NEAR(Z(1), 0.0f, 1e-4f);
  EXPECT_NEAR(Z(0), -space, 1e-4f);
  EXPECT_TRUE(Current()->IsRotating());
  EXPECT_EQ(TextIn(views().CharacterViewController(), "CharPriceText"), "250");
}

// One gesture, a fixed share of the screen's width, on screens of different pixel density.
class SwipeOnScreenTest : public CarouselTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  SwipeOnScreenTest() : CarouselTest(GetParam()) {}
};

TEST_P(SwipeOnScreenTest, TheSameGestureMovesTheRowTheSameWayOnEveryScreen) {
  Open("Character");
  const float px = static_cast<float>(GetParam().x) / 1080.0f;  // screen pixels per reference pixel
  // 4 frames of 60 reference pixels: 0.6 of a space toward -Z, so ball 1 stands nearest.
  Input::Queue({PointerEventKind::Down, {800.0f * px, 900.0f * px}});
  Frames(1);
  for (int i = 1; i <= 4; ++i) {
    Input::Queue({PointerEventKind::Move, {(800.0f - 60.0f * static_cast<float>(i)) * px, 900.0f * px}});
    Frames(1);
  }
  EXPECT_NEAR(Z(1), 0.4f * carousel().characterSpace, 0.02f);
  Input::Queue({PointerEventKind::Up, {560.0f * px, 900.0f * px}});
  Frames(30);
  EXPECT_EQ(Current()->SequenceNumber(), 1);
}

INSTANTIATE_TEST_SUITE_P(Densities, SwipeOnScreenTest,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 1920), glm::ivec2(1170, 2080)));

TEST_F(CarouselTest, TheBallInFrontIsNamedAndMarkedInUseOrLocked) {
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 300);
  Open("Character");
  Frames(40);
  CharacterViewController& view = *views().CharacterViewController();
  struct Look {
    std::string name;
    bool inUse, locked;
  };
  auto look = [&] { return Look{view.charNameText->text(), IsShown(view.inUseBadge), IsShown(view.lockedBadge)}; };
  auto expect = [&](const Look& want) {
    const Look got = look();
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.inUse, want.inUse) << want.name;
    EXPECT_EQ(got.locked, want.locked) << want.name;
  };
  expect({"Cherry", true, false});
  Swipe(800.0f, -60.0f, 4);
  Frames(30);
  expect({"Lagoon", false, true});
  ASSERT_TRUE(Click("UnlockButton"));
  expect({"Lagoon", false, false});  // bought, not yet the one in use
}

TEST_F(CarouselTest, ASelectionLeftByAnEarlierPressDoesNotStopTheNextSwipe) {
  Open("Character");
  Frames(40);
  // A press on the select button, dragged off it and released elsewhere: no click, no scene
  // change, and the button stays the selected element.
  Relayout();
  const std::optional<glm::vec2> select = FindShownElementOnScreen(ui, "SelectButton");
  ASSERT_TRUE(select);
  Input::Queue({PointerEventKind::Down, *select});
  Frames(1);
  Input::Queue({PointerEventKind::Move, {select->x, 300.0f}});
  Frames(1);
  Input::Queue({PointerEventKind::Up, {select->x, 300.0f}});
  Frames(30);
  ASSERT_EQ(engine.activeScene().name(), "Character");
  ASSERT_NE(EventSystem::current(), nullptr);
  ASSERT_EQ(EventSystem::current()->currentSelectedGameObject(), &views().CharacterViewController()->selectButton->gameObject());
  EXPECT_EQ(Current()->SequenceNumber(), 0);
  // A swipe begun on the open screen scrolls: the old selection counts for nothing.
  Swipe(800.0f, -60.0f, 4);
  Frames(30);
  EXPECT_EQ(Current()->SequenceNumber(), 1);
  EXPECT_NEAR(Z(1), 0.0f, 1e-4f);
}

TEST_F(CarouselTest, UnlockNeedsCoinsNotPromisedToAnEarlierPurchase) {
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 600);
  prefs.SetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, 1);
  Open("Character");
  Frames(40);
  CharacterViewController& view = *views().CharacterViewController();
  EXPECT_TRUE(view.unlockButton->interactable());
  ASSERT_TRUE(Click("UnlockButton"));
  EXPECT_TRUE(Shown("SelectButton"));
  // The count-down of 250 has not begun, yet Lemon (500) is out of reach of the 350 left.
  Swipe(800.0f, -60.0f, 4);
  ASSERT_EQ(Current()->SequenceNumber(), 2);
  EXPECT_EQ(TextIn(&view, "CharPriceText"), "500");
  EXPECT_FALSE(view.unlockButton->interactable());
  view.OnClickUnlockButton();  // even called directly it does not buy
  EXPECT_FALSE(Current()->IsUnlocked());
  RunFor(1.0);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_TOTAL_COINS, 0), 350);
}

TEST_F(CarouselTest, FarOutOfReachTheCurrentBallStays) {
  Open("Character");
  for (CharacterInforController* ball : carousel().listCharacterInforController) ball->MoveByVector({0.0f, 0.0f, 5000.0f});
  Swipe(500.0f, 0.0f, 0);  // a tap
  Frames(2);
  EXPECT_EQ(Current()->SequenceNumber(), 0);
  EXPECT_FLOAT_EQ(Z(0), 5000.0f);
  EXPECT_FALSE(carousel().isSnaping);
}

using DailyRewardTest = ViewsTest;

TEST_F(DailyRewardTest, ClaimMarksTheDayCountsDownAndTheCycleRestarts) {
  Time::SetLocalClock({2024, 3, 10, 12, 0, 0});
  Open("Home");
  views().OnShowView(ViewType::DAILY_REWARD_VIEW);
  Frames(2);
  DailyRewardViewController& view = *views().DailyRewardViewController();
  ASSERT_EQ(view.listDailyRewardItemController.size(), 9u);
  EXPECT_EQ(TextIn(view.listDailyRewardItemController[2], "RewardDayText"), "DAY 3");
  EXPECT_EQ(TextIn(&view, "RewardCoinText"), "50");
  EXPECT_TRUE(Shown("ClaimButton"));
  EXPECT_FALSE(IsShown(view.listDailyRewardItemController[0]->claimedPanel));
  // Today's card is marked, and only it.
  auto today = [&] {
    std::vector<int> marked;
    for (int i = 0; i < 9; ++i) {
      if (IsShown(view.listDailyRewardItemController[static_cast<std::size_t>(i)]->todayMark)) marked.push_back(i);
    }
    return marked;
  };
  EXPECT_EQ(today(), std::vector<int>{0});

  ASSERT_TRUE(Click("ClaimButton"));
  RunFor(1.0);
  EXPECT_EQ(Services::Coins()->TotalCoins(), 50);
  EXPECT_EQ(TextIn(&view, "RewardCoinText"), "75");
  EXPECT_TRUE(IsShown(view.listDailyRewardItemController[0]->claimedPanel));
  EXPECT_FALSE(IsShown(view.listDailyRewardItemController[1]->claimedPanel));
  EXPECT_EQ(today(), std::vector<int>{1});
  Time::AdvanceLocalClock(60.0);
  Frames(1);
  EXPECT_FALSE(Shown("ClaimButton"));
  // A second of frames ran since the claim.
  const std::string countdown = TextIn(&view, "NextRewardTimeText");
  EXPECT_TRUE(countdown == "23:59:0" || countdown == "23:58:59") << countdown;
  Time::SetLocalClock({2024, 3, 10, 11, 0, 0});  // set back before the claim
  Frames(1);
  EXPECT_EQ(TextIn(&view, "NextRewardTimeText"), "24:0:0");

  // The last day claimed a day ago: the marks go while the view is open.
  prefs.SetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, 9);
  prefs.SetInt(PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD, 1);
  views().OnShowView(ViewType::DAILY_REWARD_VIEW);
  Frames(1);
  EXPECT_TRUE(IsShown(view.listDailyRewardItemController[8]->claimedPanel));
  EXPECT_EQ(TextIn(&view, "RewardCoinText"), "50");
  EXPECT_EQ(today(), std::vector<int>{0});  // the coming cycle's first day
  Time::SetLocalClock({2024, 3, 11, 12, 0, 1});
  Frames(1);
  EXPECT_FALSE(IsShown(view.listDailyRewardItemController[8]->claimedPanel));
  EXPECT_TRUE(Shown("ClaimButton"));
  EXPECT_EQ(view.listDailyRewardItemController.size(), 9u);  // made once
}

TEST_F(DailyRewardTest, FreeCoinsOncePerShowingAndOnlyWithAnAdReady) {
  Open("Home");
  Frames(3);  // the holder has started and asked; the network has no ad to give
  views().OnShowView(ViewType::DAILY_REWARD_VIEW);
  DailyRewardViewController& view = *views().DailyRewardViewController();
  EXPECT_FALSE(view.freeCoinsButton->interactable());
  LetRewardedAdsFill();
  ASSERT_TRUE(WaitForRewardedAd());
  views().OnShowView(ViewType::DAILY_REWARD_VIEW);
  EXPECT_TRUE(view.freeCoinsButton->interactable());
  view.OnClickFreeCoinsButton();
  EXPECT_FALSE(view.freeCoinsButton->interactable());
  Frames(50);
  ASSERT_TRUE(Click("CloseButton"));
  EXPECT_EQ(views().ActiveViewType(), ViewType::HOME_VIEW);
}

TEST(LeaderboardNames, PatternAndTheBoardsLineFormat) {
  for (const char* ok : {"Al", "Ann Lee", "J.R. Smith", "a_b", "[x]", "A   ", "Ann\u3000Lee"}) {
    EXPECT_TRUE(LeaderboardViewController::IsAcceptableUsername(ok)) << ok;
  }
  for (const char* refused : {"A", "1abc", "Ann2", " Ann", "Ann-Lee", "J\u00f6rg", "Zed|Z", "Ann\tLee", "Ann\x7f", "", "\xff\xfe"}) {
    EXPECT_FALSE(LeaderboardViewController::IsAcceptableUsername(refused)) << refused;
  }
  EXPECT_TRUE(LeaderboardViewController::IsAcceptableUsername(std::string(64, 'a')));
  EXPECT_FALSE(LeaderboardViewController::IsAcceptableUsername(std::string(65, 'a')));
}

TEST(LeaderboardNames, TrimAndByteLimit) {
  EXPECT_EQ(LeaderboardViewController::TrimUsername("Ann Lee  "), "Ann Lee");
  EXPECT_EQ(LeaderboardViewController::TrimUsername("A   "), "A");
  EXPECT_EQ(LeaderboardViewController::TrimUsername("Bo\u3000\u00a0"), "Bo");
  EXPECT_EQ(LeaderboardViewController::TrimUsername("   "), "");
  // 63 bytes and a two-byte letter: the letter does not fit whole, so it goes.
  const std::string cut = LeaderboardViewController::LimitUsernameBytes(std::string(63, 'a') + "\u00e9b");
  EXPECT_EQ(cut, std::string(63, 'a'));
}

}  // namespace
}  // namespace Quillmoor::testing
