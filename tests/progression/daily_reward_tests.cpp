// The daily reward: the 24-hour wait from the latest claim on the local clock (midnight and clock moves
// included), the nine-day cycle, a stored time that does not parse, and the countdown text.
#include "progression/daily_reward_manager.h"
#include "progression/preference_keys.h"
#include "progression/reward_date_time.h"
#include "progression/utilities.h"
#include "service_test_fixture.h"

namespace Quillmoor::testing {
namespace {

// Drives the daily reward service with a local clock that the tests set by hand, and reads the
// effects back through the stored preferences. Each fixture test calls AddHolder before it uses
// Daily(). A claim stores the current local time and moves the index on. Asking for the remaining
// time compares the clock with that stored time, and the same query also starts a finished cycle
// over. The last two tests call the date and text helpers directly, with no services running.
class DailyRewardTest : public ServicesTest {
 protected:
  DailyRewardManager& Daily() { return *ServicesManager::Instance()->DailyRewardManager(); }
  // The default of -1 tells a missing key from a stored 0, so a check for 0 also proves that the
  // value was written.
  int Index() { return prefs.GetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, -1); }
  int Flag() { return prefs.GetInt(PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD, -1); }
  // Takes a zero-based day, so Amount(0) is the pay of DAY_1. The index is not checked and must
  // stay below the number of configurations.
  int Amount(int day) { return Daily().DailyRewardConfigurations()[static_cast<std::size_t>(day)].CoinAmount(); }
};

TEST_F(DailyRewardTest, FirstRunCanClaimDayOneAtOnce) {
  AddHolder();
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(Flag(), 0);
  // With no claim time stored there is nothing to wait for, which is why the remaining time below
  // is 0.
  EXPECT_FALSE(prefs.HasKey(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD));
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 0);
  EXPECT_EQ(Daily().GetCoinAmountOfCurrentDailyReward(), Amount(0));
}

TEST_F(DailyRewardTest, AClaimStoresTheLocalTimeAndWaitsADayFromIt) {
  AddHolder();
  Time::SetLocalClock({2024, 3, 7, 9, 5, 12});
  Daily().HandleClaimedCurrentDailyReward();
  EXPECT_EQ(prefs.GetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD), "2024:3:7:9:5:12");
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(Daily().GetCoinAmountOfCurrentDailyReward(), Amount(1));
  Time::AdvanceLocalClock(60);
  // 86400 - 60 = 86340 seconds, which is 23 hours, 59 minutes and 0 seconds. The fields are not
  // padded, so the text ends in ":0".
  EXPECT_EQ(Utilities::SecondsToTimeFormat(Daily().TimeRemainsTillNextReward()), "23:59:0");
  // Together with the 60 seconds above this makes 86399 since the claim, one short of the full
  // day, so the next step hits the exact boundary.
  Time::AdvanceLocalClock(86400 - 61);
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 1);
  Time::AdvanceLocalClock(1);
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 0);
  EXPECT_EQ(Index(), 1) << "a missed day costs nothing; only claims move the index";
}

TEST_F(DailyRewardTest, ThePeriodRunsAcrossMidnightNotToIt) {
  AddHolder();
  Time::SetLocalClock({2024, 2, 28, 23, 30, 0});
  Daily().HandleClaimedCurrentDailyReward();
  Time::SetLocalClock({2024, 2, 29, 0, 0, 1});
  // From 23:30:00 to 00:00:01 is 1801 seconds. A wait that ended at midnight would already give 0
  // here.
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 86400 - 1801);
  Time::SetLocalClock({2024, 2, 29, 23, 29, 0});
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 60);
}

TEST_F(DailyRewardTest, AClockSetBackBeforeTheClaimShowsAFullDay) {
  AddHolder();
  Time::SetLocalClock({2024, 3, 7, 9, 5, 12});
  Daily().HandleClaimedCurrentDailyReward();
  Time::SetLocalClock({2024, 3, 6, 18, 0, 0});
  // The claim now lies 15 hours 5 minutes 12 seconds in the future. The wait is capped at one day
  // instead of growing by that difference.
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 86400);
  EXPECT_EQ(Utilities::SecondsToTimeFormat(Daily().TimeRemainsTillNextReward()), "24:0:0");
  // One second after the claim the normal count is back, so the query made under the earlier clock
  // did not rewrite the stored claim time.
  Time::SetLocalClock({2024, 3, 7, 9, 5, 13});
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 86399);
}

TEST_F(DailyRewardTest, NineClaimsEndTheCycleWhichRestartsADayLater) {
  AddHolder();
  int restarts = 0;
  const EventToken token = Daily().CycleRestarted.Subscribe([&] { ++restarts; });
  const int days = static_cast<int>(Daily().DailyRewardConfigurations().size());
  ASSERT_EQ(days, 9);
  for (int day = 0; day < days; ++day) {
    ASSERT_EQ(Daily().TimeRemainsTillNextReward(), 0) << "day " << day + 1;
    EXPECT_EQ(Daily().GetCoinAmountOfCurrentDailyReward(), Amount(day));
    EXPECT_EQ(Flag(), 0);
    Daily().HandleClaimedCurrentDailyReward();
    // Moves exactly one period on, so the next claim is due at the top of the loop. After the
    // ninth claim no query follows, so nothing has restarted the cycle yet.
    Time::AdvanceLocalClock(86400);
  }
  // Takes back the loop's last step, which puts the clock at the moment of the ninth claim with
  // the cycle finished and its wait just begun.
  Time::AdvanceLocalClock(-86400);
  // The index is now one past the last valid one, 8, and the flag marks that all days are claimed.
  EXPECT_EQ(Index(), 9);
  EXPECT_EQ(Flag(), 1);
  EXPECT_EQ(Daily().GetCoinAmountOfCurrentDailyReward(), Amount(0)) << "DAY 1's amount shows while counting down";
  Time::AdvanceLocalClock(3600);
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 86400 - 3600);
  EXPECT_EQ(restarts, 0);
  Time::AdvanceLocalClock(86400);
  // This query does the restart, so it has to come before the checks of index, flag and event
  // count. 90000 seconds have passed since the ninth claim.
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 0);
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(Flag(), 0);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 0);
  EXPECT_EQ(restarts, 1) << "restarts once";
  // The handler holds a reference to the local counter, so it is removed before that counter goes
  // out of scope.
  Daily().CycleRestarted.Unsubscribe(token);
}

// A stored claim time edited outside the game counts as no claim and is left untouched until the
// next claim replaces it.
TEST_F(DailyRewardTest, AStoredTimeThatDoesNotParseCountsAsNoClaim) {
  AddHolder();
  // The cases cover text that is no time at all, too few and too many fields, a month, day or hour
  // out of range, an empty last field, a sign and a stray space.
  for (const char* stored : {"garbage", "2024:3:7:9:5", "2024:3:7:9:5:12:1", "2024:13:7:9:5:12", "2024:2:30:9:5:12",
                             "2024:3:7:24:0:0", "2024:3:7:9:5:", "-2024:3:7:9:5:12", "2024 :3:7:9:5:12", ""}) {
    SCOPED_TRACE(stored);
    prefs.SetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD, stored);
    EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 0);
    EXPECT_EQ(prefs.GetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD), stored);
  }
  Daily().HandleClaimedCurrentDailyReward();
  // A full day shows that the claim replaced the unreadable text with a time that parses.
  EXPECT_EQ(Daily().TimeRemainsTillNextReward(), 86400);
}

TEST_F(DailyRewardTest, AStoredIndexTheScheduleDoesNotHavePaysAndCountsAsTheFirstDay) {
  AddHolder();
  // One value below the range, the first one past the nine days, and the largest int, where simply
  // adding one would overflow.
  for (const int stored : {-5, 9, 2147483647}) {
    prefs.SetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, stored);
    EXPECT_EQ(Daily().GetCoinAmountOfCurrentDailyReward(), Amount(0)) << stored;
    Daily().HandleClaimedCurrentDailyReward();
    // The claim counts from day 0, so the result is 1 rather than the stored value plus one.
    EXPECT_EQ(Index(), 1) << stored;
  }
}

TEST(RewardDateTimeTest, FormatsWithoutLeadingZerosAndParsesBack) {
  const LocalDateTime t{2024, 3, 7, 9, 5, 12};
  EXPECT_EQ(FormatRewardDateTime(t), "2024:3:7:9:5:12");
  EXPECT_EQ(ParseRewardDateTime("2024:3:7:9:5:12"), t);
  EXPECT_EQ(ParseRewardDateTime("2024:03:07:09:05:12"), t) << "leading zeros are still six integers";
  EXPECT_EQ(FormatRewardDateTime({2023, 12, 31, 23, 59, 59}), "2023:12:31:23:59:59");
  EXPECT_EQ(ParseRewardDateTime("2024:2:29:0:0:0"), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
  // 2023 is not a leap year, so the same day and month that parsed for 2024 are refused.
  EXPECT_FALSE(ParseRewardDateTime("2023:2:29:0:0:0"));
}

TEST(SecondsToTimeFormatTest, HoursMinutesAndRoundedSeconds) {
  // Hours do not wrap at 24, and halves round to the even second: 62.5 gives 2 and 63.5 gives 4.
  const std::vector<std::pair<double, std::string>> cases = {
      {86399, "23:59:59"}, {3725, "1:2:5"}, {59, "0:0:59"}, {86400, "24:0:0"}, {0, "0:0:0"},
      {86340, "23:59:0"},  {3600, "1:0:0"}, {3725.4, "1:2:5"}, {62.5, "0:1:2"}, {63.5, "0:1:4"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(Utilities::SecondsToTimeFormat(seconds), text) << seconds;
}

}  // namespace
}  // namespace Quillmoor::testing
