// The designer data of the balls, the daily reward schedule and the wallet: the shipped files keep the
// shop's and the schedule's rules, and a bad file is refused naming file, field and reason.
#include <set>

#include "designer_data/ball_data.h"
#include "designer_data/daily_reward_data.h"
#include "designer_data/wallet_data.h"
#include "service_test_fixture.h"

namespace Quillmoor::testing {
namespace {

// Runs the designer data loaders on the shipped folder and on input they must refuse. The Load
// functions take a folder, while the Parse functions take the text and the file name to put in
// messages, so bad cases need no files on disk. Both return a result with an ok flag, an error and
// the data. Price rules across balls are a separate step, CheckBallRules, which returns a list of
// problems. LoadServicesContent brings the three files together and gathers their problems. The
// tests share no state.
TEST(BallDataTest, ShippedBallsAreFreeFirstRisingAndEachLooksItsOwn) {
  const BallDataResult r = LoadBallData(DataDir());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_GE(r.balls.size(), 8u);
  EXPECT_TRUE(CheckBallRules(r.balls, "balls.json").empty());
  std::set<std::pair<int, std::string>> looks;
  std::set<std::string> names;
  for (const BallDefinition& b : r.balls) {
    char primary[32];
    // The colour becomes text with three decimals, so two primaries that differ by less than that
    // can count as the same colour.
    std::snprintf(primary, sizeof primary, "%.3f,%.3f,%.3f", b.style.primary.r, b.style.primary.g, b.style.primary.b);
    looks.insert({static_cast<int>(b.style.look), primary});
    names.insert(b.name);
    EXPECT_NE(b.lockedColor, b.unlockedColor) << b.name;
  }
  // A set drops duplicates, so it is as large as the list only when each pair of look and primary
  // colour is unique.
  EXPECT_EQ(looks.size(), r.balls.size()) << "no two balls share a look and colour";
  EXPECT_EQ(names.size(), r.balls.size());
}

TEST(BallDataTest, BadFilesNameFileFieldAndReason) {
  // Each message reads file, field path, reason. List positions in the path count from 0, so the
  // second ball is balls[1]. Problems with the document as a whole use (syntax) or (top) in place
  // of a field.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"balls": [)", "b.json: (syntax): "},
      {R"([])", "b.json: (top): expected an object"},
      {R"({"ball": []})", "b.json: ball: unknown field"},
      {R"({"balls": []})", "b.json: balls: needs at least one ball"},
      {R"({"balls": [{"price": 0}]})", "b.json: balls[0].name: missing"},
      {R"({"balls": [{"name": "", "price": 0}]})", "b.json: balls[0].name: must not be empty"},
      {R"({"balls": [{"name": "A", "price": 0}, {"name": "A", "price": 5}]})", "b.json: balls[1].name: \"A\" is already"},
      {R"({"balls": [{"name": "QMOOR_TOTAL_COINS", "price": 0}]})", "b.json: balls[0].name: must not start with QMOOR_"},
      {R"({"balls": [{"name": "A", "price": -1}]})", "b.json: balls[0].price: must be at least 0"},
      {R"({"balls": [{"name": "A", "price": 1.5}]})", "b.json: balls[0].price: expected a whole number"},
      {R"({"balls": [{"name": "A", "price": 0, "look": "square"}]})", "b.json: balls[0].look: unknown look \"square\""},
      {R"({"balls": [{"name": "A", "price": 0, "primary": [1, 2, 0]}]})", "b.json: balls[0].primary[1]: expected a channel"},
      {R"({"balls": [{"name": "A", "price": 0, "lockedColor": "#12"}]})", "b.json: balls[0].lockedColor: expected \"#RRGGBB\""},
      {R"({"balls": [{"name": "A", "price": 0, "wheel": 1}]})", "b.json: balls[0].wheel: unknown field"},
  };
  for (const auto& [text, expected] : cases) {
    const BallDataResult r = ParseBallData(text, "b.json");
    EXPECT_FALSE(r.ok) << text;
    // A refused file yields no balls at all, even when the entries before the bad one were fine,
    // as in the duplicate name case.
    EXPECT_TRUE(r.balls.empty());
    // rfind with position 0 matches only at the start, so the expected text is a prefix and the
    // rest of the message, such as the parser's own wording, may vary.
    EXPECT_EQ(r.error.rfind(expected, 0), 0u) << "got: " << r.error;
  }
  // Searches anywhere in the message, so the check holds whatever stands before the file name.
  EXPECT_NE(LoadBallData("/nonexistent").error.find("balls.json: (file): cannot be read"), std::string::npos);
}

TEST(BallDataTest, RulesCatchAPricedFirstBallAndFallingPrices) {
  std::vector<BallDefinition> balls(3);
  // 10 breaks the rule that the first ball is free, 100 after 10 is a proper rise, and the second
  // 100 breaks the rule that prices rise strictly.
  balls[0].price = 10;
  balls[1].price = 100;
  balls[2].price = 100;
  const auto problems = CheckBallRules(balls, "b.json");
  // Both problems are reported, so checking goes on after the first. The three balls also share
  // their default name without a complaint, since this step does not look at names.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "b.json: balls[0].price: the first ball must be free");
  EXPECT_EQ(problems[1], "b.json: balls[2].price: must be above the price of the ball before");
}

TEST(DailyRewardDataTest, ShippedScheduleHasNineRisingDays) {
  const DailyRewardDataResult r = LoadDailyRewardData(DataDir());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.days.size(), 9u);
  for (std::size_t i = 0; i < r.days.size(); ++i) {
    // The position in the list must equal the enum value, with the first day at 0.
    EXPECT_EQ(r.days[i].DayType(), static_cast<DayType>(i));
    // The first day has no predecessor, and i - 1 would wrap around for an unsigned 0.
    if (i > 0) {
      EXPECT_GT(r.days[i].CoinAmount(), r.days[i - 1].CoinAmount());
    }
  }
}

TEST(DailyRewardDataTest, BadSchedulesNameFileFieldAndReason) {
  std::string ten = R"({"days": [)";
  // All ten entries say DAY_1, so the second is wrong as well. The expected message is still the
  // one about the count, which means the length is checked before the entries.
  for (int i = 1; i <= 10; ++i) ten += std::string(i > 1 ? "," : "") + R"({"day": "DAY_1", "coins": 1})";
  ten += "]}";
  // DAY_2 in first place is a known day in the wrong position, while DAY_10 is no known day, and
  // the two get different messages.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"days": []})", "d.json: days: needs from 1 to 9 days, has 0"},
      {ten, "d.json: days: needs from 1 to 9 days, has 10"},
      {R"({"days": [{"day": "DAY_2", "coins": 5}]})", "d.json: days[0].day: expected DAY_1 here"},
      {R"({"days": [{"day": "DAY_10", "coins": 5}]})", "d.json: days[0].day: expected DAY_1 to DAY_9"},
      {R"({"days": [{"day": "DAY_1"}]})", "d.json: days[0].coins: missing"},
      {R"({"days": [{"day": "DAY_1", "coins": "5"}]})", "d.json: days[0].coins: expected a whole number"},
      {R"({"days": {"day": "DAY_1"}})", "d.json: days: expected a list"},
  };
  for (const auto& [text, expected] : cases) {
    const DailyRewardDataResult r = ParseDailyRewardData(text, "d.json");
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.error.rfind(expected, 0), 0u) << "got: " << r.error;
  }
}

TEST(WalletDataTest, ShippedWalletAndItsChecks) {
  const WalletDataResult r = LoadWalletData(DataDir());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.wallet.minRewardedCoins, 100);
  EXPECT_EQ(r.wallet.maxRewardedCoins, 150);
  // The upper bound is exclusive when coins are drawn, so equal bounds would leave no value to
  // draw.
  EXPECT_EQ(ParseWalletData(R"({"minRewardedCoins": 100, "maxRewardedCoins": 100})", "w.json").error,
            "w.json: maxRewardedCoins: must be above minRewardedCoins");
  // The other fields are left out here, and the negative balance is still the only thing reported.
  EXPECT_EQ(ParseWalletData(R"({"initialCoins": -5})", "w.json").error, "w.json: initialCoins: must be at least 0");
}

TEST(ServicesContentTest, ShippedDataKeepsTheRulesAndAMissingFolderNamesEveryFile) {
  const ServicesContentResult shipped = LoadServicesContent(DataDir(), true);
  // The streamed message is evaluated only when the check fails, so problems[0] is not read from
  // an empty list.
  EXPECT_TRUE(shipped.problems.empty()) << shipped.problems[0];
  EXPECT_EQ(shipped.content.dailyRewards.size(), 9u);
  const ServicesContentResult missing = LoadServicesContent("/nonexistent", true);
  // One missing file does not stop the loading of the others. This is an ASSERT because the lines
  // below index the list, which follows the order balls, daily rewards, wallet.
  ASSERT_EQ(missing.problems.size(), 3u);
  EXPECT_NE(missing.problems[0].find("balls.json"), std::string::npos);
  EXPECT_NE(missing.problems[1].find("daily_rewards.json"), std::string::npos);
  EXPECT_NE(missing.problems[2].find("wallet.json"), std::string::npos);
  EXPECT_TRUE(missing.content.balls.empty());
}

}  // namespace
}  // namespace Quillmoor::testing
