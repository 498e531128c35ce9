// The coin wallet: the balance in the store, the eased count with ties to even, its delay rules, the
// Rewarded clip only on a rise, the free-coins draw, and purchases that see a running count-down.
#include <algorithm>
#include <climits>
#include <set>

#include "engine/core/random.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "service_test_fixture.h"

namespace Quillmoor::testing {
namespace {

class CoinTest : public ServicesTest {
 protected:
  CoinTest() { content.wallet.initialCoins = 200; }
  CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
  // Balance after each frame until the count is over (at most `limit` frames).
  std::vector<int> BalancesOver(int frames, double dt = 1.0 / 60.0) {
    std::vector<int> v;
    for (int i = 0; i < frames; ++i) {
      engine.RunFrame(dt);
      v.push_back(Coins().TotalCoins());
    }
    return v;
  }
  void CountStoreWrites() {
    prefs.SetWriteObserver([this](std::string_view key, const PreferenceValue&) {
      if (key == PreferenceKeys::PPK_TOTAL_COINS) ++balanceWrites;
    });
  }
  int balanceWrites = 0;
};

TEST_F(CoinTest, FirstStartReportsTheInitialBalanceWithoutStoringIt) {
  AddHolder();
  EXPECT_EQ(Coins().TotalCoins(), 200);
  EXPECT_FALSE(prefs.HasKey(PreferenceKeys::PPK_TOTAL_COINS));
  Frames(30);
  EXPECT_FALSE(prefs.HasKey(PreferenceKeys::PPK_TOTAL_COINS));
}

TEST_F(CoinTest, CountUpWaitsPlaysRewardedAndEasesOutToTheExactEnd) {
  AddHolder();
  CountStoreWrites();
  Coins().AddTotalCoins(50, 0.25f);
  std::vector<int> v = BalancesOver(60);
  // 0.25 s of waiting at 60 fps, the clip as the count starts, then 15 or 16 steps.
  int firstChange = 0;
  while (v[firstChange] == 200) ++firstChange;
  EXPECT_GE(firstChange, 14);
  EXPECT_LE(firstChange, 15);
  EXPECT_EQ(OneShots("rewarded"), 1);
  EXPECT_GE(balanceWrites, 16);
  EXPECT_LE(balanceWrites, 17);
  int last = 200;
  for (int x : v) {
    EXPECT_GE(x, last);
    EXPECT_LE(x, 250);
    last = x;
  }
  EXPECT_EQ(v.back(), 250);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_TOTAL_COINS), 250);
  // Fast at first, slowing down.
  EXPECT_GT(v[firstChange] - 200, v[firstChange + 14] - v[firstChange + 13]);
}

// Values exactly halfway between two integers go to the even one: 102.5 shows 102 and 103.5 shows 104.
TEST_F(CoinTest, HalfwayValuesRoundToEven) {
  EXPECT_EQ(CoinManager::CountValueAt(101, 103, 0.125f), 102);
  EXPECT_EQ(CoinManager::CountValueAt(102, 104, 0.125f), 104);
  EXPECT_EQ(CoinManager::CountValueAt(0, 100, 10.0f), 100) << "past the end the curve stays at the end";
  // The same in a real count, at 64 fps, where the eighth step lands on elapsed 0.125 (e = 0.75).
  AddHolder();
  for (const auto& [start, halfway] : std::vector<std::pair<int, int>>{{101, 102}, {102, 104}}) {
    Coins().SetTotalCoins(start);
    Coins().AddTotalCoins(2, 0.0f);
    const std::vector<int> v = BalancesOver(20, 1.0 / 64.0);
    EXPECT_EQ(v[7], halfway) << "from " << start;  // the wait of 0 ends in the first frame: v[0] is step 1
    EXPECT_EQ(v.back(), start + 2);
  }
}

TEST_F(CoinTest, CollectedCoinsWithNoDelayChangeAtOnceAndSilently) {
  AddHolder();
  Coins().AddCollectedCoins(5, 0.0f);
  EXPECT_EQ(Coins().CollectedCoins(), 5);
  Coins().StartRoutine(Coins().CRUpdateCoins(1, Coins().CollectedCoins(), Coins().CollectedCoins() + 1, 0.0f));
  EXPECT_EQ(Coins().CollectedCoins(), 6);
  Frames(30);
  EXPECT_EQ(OneShots("rewarded"), 0);
}

TEST_F(CoinTest, BalanceWithNoDelayStillWaitsAFrame) {
  AddHolder();
  Coins().AddTotalCoins(10, 0.0f);
  EXPECT_EQ(Coins().TotalCoins(), 200);
  EXPECT_EQ(OneShots("rewarded"), 0);
  Frames(1);
  EXPECT_EQ(OneShots("rewarded"), 1);
  EXPECT_GT(Coins().TotalCoins(), 200);
  Frames(20);
  EXPECT_EQ(Coins().TotalCoins(), 210);
}

TEST_F(CoinTest, CountDownIsSilentAndStopsExactlyAtTheEnd) {
  AddHolder();
  Coins().SetTotalCoins(250);
  Coins().RemoveTotalCoins(100, 0.15f);
  const std::vector<int> v = BalancesOver(40);
  for (int x : v) {
    EXPECT_GE(x, 150);
    EXPECT_LE(x, 250);
  }
  EXPECT_EQ(v.back(), 150);
  EXPECT_EQ(OneShots("rewarded"), 0);
}

// A balance at (or edited beyond) the ends of the range: counts stop at the top instead of wrapping,
// and a stored negative balance reads as 0.
TEST_F(CoinTest, BalanceAtTheEndsOfTheRangeSaturates) {
  AddHolder();
  struct Case {
    int stored;
    int add;      // > 0 AddTotalCoins, < 0 RemoveTotalCoins
    int expected;
  } const cases[] = {
      {INT_MAX, 50, INT_MAX}, {INT_MAX - 10, 50, INT_MAX}, {INT_MAX, -100, INT_MAX - 100},
      {-40, 0, 0},           {-40, 25, 25},              {0, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, c.stored);
    if (c.add > 0) Coins().AddTotalCoins(c.add, 0.0f);
    if (c.add < 0) Coins().RemoveTotalCoins(-c.add, 0.0f);
    int lowest = INT_MAX;
    for (int x : BalancesOver(30)) lowest = std::min(lowest, x);
    EXPECT_EQ(Coins().TotalCoins(), c.expected) << c.stored << " + " << c.add;
    EXPECT_GE(lowest, std::min(std::max(c.stored, 0), c.expected)) << "no wrap to a negative value on the way";
  }
  EXPECT_NEAR(CoinManager::CountValueAt(0, INT_MAX, 0.125f), 0.75 * INT_MAX, 256.0) << "halfway: 3/4 of the way";
  EXPECT_NEAR(CoinManager::CountValueAt(INT_MAX, 0, 0.125f), 0.25 * INT_MAX, 256.0);
  EXPECT_EQ(CoinManager::CountValueAt(INT_MAX, 0, 10.0f), 0);
  EXPECT_EQ(CoinManager::CountValueAt(0, INT_MAX, 10.0f), INT_MAX) << "the float nearest the top is past it";
}

TEST_F(CoinTest, LongFramesNeverOvershootTheEnd) {
  AddHolder();
  Coins().SetCollectedCoins(0);
  Coins().AddCollectedCoins(100, 0.05f);
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    engine.RunFrame(0.1);
    seen.push_back(Coins().CollectedCoins());
  }
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  for (int x : seen) EXPECT_LE(x, 100);
  EXPECT_EQ(seen.back(), 100);
}

TEST_F(CoinTest, CountsGoOnAcrossSceneLoads) {
  AddHolder();
  Coins().AddTotalCoins(50, 0.25f);
  engine.RegisterScene("Home", [](Scene&) {});
  engine.RequestLoad("Home");
  Frames(60);
  EXPECT_EQ(Coins().TotalCoins(), 250);
}

TEST_F(CoinTest, RewardedCoinsAreMultiplesOfFiveBelowTheUpperBound) {
  AddHolder();
  Random::Seed(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int c = Coins().GetRewardedCoins();
    ASSERT_EQ(c % 5, 0) << c;
    ASSERT_GE(c, 100);
    ASSERT_LT(c, 150);
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 10u) << "100, 105, ..., 145 all come up";
}

// A purchase made while an earlier count-down still runs sees the balance that count-down is heading
// to: two quick unlocks can never be paid with one price.
TEST_F(CoinTest, SpendingSeesTheBalanceARunningCountDownHeadsTo) {
  AddHolder();
  Coins().SetTotalCoins(300);
  Coins().RemoveTotalCoins(250, 0.15f);
  Frames(5);
  EXPECT_EQ(Coins().TotalCoins(), 300) << "still waiting";
  EXPECT_EQ(Coins().SpendableCoins(), 50);
  EXPECT_LT(Coins().SpendableCoins(), 250) << "a second ball at 250 is refused";
  Frames(60);
  EXPECT_EQ(Coins().TotalCoins(), 50);
  EXPECT_EQ(Coins().SpendableCoins(), 50);

  // Two purchases that both fit: each pays, whatever the timing of the second.
  Coins().SetTotalCoins(600);
  Coins().RemoveTotalCoins(250, 0.15f);
  Frames(12);  // the first is counting down
  EXPECT_LT(Coins().TotalCoins(), 600);
  EXPECT_EQ(Coins().SpendableCoins(), 350);
  Coins().RemoveTotalCoins(250, 0.15f);
  EXPECT_EQ(Coins().SpendableCoins(), 100);
  Frames(60);
  EXPECT_EQ(Coins().TotalCoins(), 100);
}

}  // namespace
}  // namespace Quillmoor::testing
