// The difficulty curve of the shipped levels at three points (a held finger wins the first level
// and stops winning by 15, as does one that waits for a gap first; the bot wins them all; a finger
// a quarter second late wins most at 5 and 15), and the difficulty tool measured against small made-up towers whose outcome is known,
// so that a fault in the tool cannot pass as a good curve.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designer_data/level_data.h"
#include "curve_table.h"
#include "parallel_trials.h"

namespace Quillmoor::difficulty {
namespace {

constexpr int kSeeds = 6;

const std::vector<LevelConfiguration>& Shipped() {
  static const LevelDataResult data = LoadLevelData(QUILLMOOR_DATA_DIR);
  EXPECT_TRUE(data.ok) << data.error;
  return data.levels;
}

struct CurvePoint {
  int level;
  int holdWinsAtMost, holdWinsAtLeast;
  int holdLateWinsAtMost;  // the finger that waits for one gap and then never lets go
  int slowWinsAtLeast;     // a finger a quarter second late still wins a good share
};

class ShippedCurve : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(ShippedCurve, EachStrategyFaresAsTheCurveWants) {
  const CurvePoint p = GetParam();
  int holdWins = 0, holdLateWins = 0, botWins = 0, slowWins = 0;
  for (int s = 0; s < kSeeds; ++s) {
    const std::uint64_t seed = TrialSeed(1, p.level, s);
    const TrialResult hold = PlayTrial(Shipped(), p.level, seed, Strategy::Hold);
    const TrialResult bot = PlayTrial(Shipped(), p.level, seed, Strategy::Bot);
    const TrialResult slow = PlayTrial(Shipped(), p.level, seed, Strategy::Slow);
    const TrialResult holdLate = PlayTrial(Shipped(), p.level, seed, Strategy::HoldLate);
    ASSERT_TRUE(hold.started && bot.started && slow.started && holdLate.started);
    holdWins += hold.won;
    holdLateWins += holdLate.won;
    botWins += bot.won;
    slowWins += slow.won;
    if (p.level >= 10) {
      EXPECT_FALSE(hold.immortalToPlatform || holdLate.immortalToPlatform) << "seed " << seed;
    }
    if (bot.won) {
      EXPECT_LT(bot.seconds, bot.timeLimit);
    }
  }
  EXPECT_LE(holdWins, p.holdWinsAtMost) << "level " << p.level;
  EXPECT_GE(holdWins, p.holdWinsAtLeast) << "level " << p.level;
  EXPECT_LE(holdLateWins, p.holdLateWinsAtMost) << "level " << p.level;
  EXPECT_EQ(botWins, kSeeds) << "level " << p.level;
  EXPECT_GE(slowWins, p.slowWinsAtLeast) << "level " << p.level;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedCurve,
                         ::testing::Values(CurvePoint{1, kSeeds, kSeeds, kSeeds, kSeeds},
                                           CurvePoint{5, kSeeds / 2, 0, kSeeds, 4}, CurvePoint{15, 0, 0, 0, 4}));

// One block of `rings` eight-segment rings on a still pole, the deadly positions given.
std::vector<LevelConfiguration> Tower(int rings, std::vector<StackPartIndex> deadly, int smashes, float immortal,
                                      int seconds) {
  LevelConfiguration c;
  c.minLevel = 1;
  c.maxLevel = 100;
  c.minTimeToCompleteLevel = c.maxTimeToCompleteLevel = seconds;
  c.stackBreakToActiveImmortalMode = smashes;
  c.immortalModeActiveTime = immortal;
  c.minRotateSpeed = c.maxRotateSpeed = 0.0f;
  c.minRotateTime = c.maxRotateTime = 100.0f;
  StackConfiguration b;
  b.stackType = StackType::STACK_8_PARTS;
  b.minStackAmount = b.maxStackAmount = rings;
  b.angleUpdateAmount = 0;
  b.listDeadlyPartIndex = std::make_shared<std::vector<StackPartIndex>>(std::move(deadly));
  c.listStackConfiguration = {b};
  return {c};
}

std::vector<StackPartIndex> AllBut(int safe) {
  std::vector<StackPartIndex> out;
  for (int i = 0; i < 8; ++i) {
    if (i != safe) out.push_back(static_cast<StackPartIndex>(i));
  }
  return out;
}

TEST(Trial, AHeldBallSmashesTwentyRingsASecondAndCountsItsImmortalRun) {
  // Immortal after 5 smashes for half a second: about 10 rings in that stretch, then 15 more held.
  const TrialResult r = PlayTrial(Tower(30, {}, 5, 0.5f, 20), 1, 3, Strategy::Hold);
  ASSERT_TRUE(r.won);
  EXPECT_EQ(r.rings, 30);
  EXPECT_EQ(r.segments, 240);
  EXPECT_EQ(r.deadlySegments, 0);
  EXPECT_NEAR(r.seconds, 1.5, 0.25);
  EXPECT_GE(r.longestImmortalRun, 9);
  EXPECT_LE(r.longestImmortalRun, 11);
  EXPECT_FALSE(r.immortalToPlatform);
  // A long immortal stretch ends at the platform.
  EXPECT_TRUE(PlayTrial(Tower(30, {}, 5, 3.0f, 20), 1, 3, Strategy::Hold).immortalToPlatform);
}

TEST(Trial, DeathsAndTheCountdownAreToldApart) {
  // Seven of eight segments deadly, every ring turned alike on a still pole, the ball over a deadly
  // one: a held ball dies, and not for lack of time.
  const std::vector<LevelConfiguration> deadly = Tower(20, AllBut(0), 50, 1.0f, 3);
  int holdDeaths = 0;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    const TrialResult hold = PlayTrial(deadly, 1, seed, Strategy::Hold);
    holdDeaths += !hold.won && !hold.timedOut;
  }
  EXPECT_EQ(holdDeaths, 4);
  // No deadly segment, but a second for 60 rings: the held ball runs out of time.
  const TrialResult late = PlayTrial(Tower(60, {}, 500, 1.0f, 1), 1, 1, Strategy::Hold);
  EXPECT_FALSE(late.won);
  EXPECT_TRUE(late.timedOut);
  EXPECT_NEAR(late.seconds, 1.0, 0.05);
}

TEST(Trial, TheSlowBotsFingerLagsTheBots) {
  // Safe everywhere: the bot holds from the first frame, the slow bot a quarter second later.
  const std::vector<LevelConfiguration> safe = Tower(20, {}, 500, 1.0f, 20);
  const TrialResult bot = PlayTrial(safe, 1, 5, Strategy::Bot);
  const TrialResult slow = PlayTrial(safe, 1, 5, Strategy::Slow);
  ASSERT_TRUE(bot.won && slow.won);
  EXPECT_NEAR(slow.seconds - bot.seconds, kSlowDelayFrames / 60.0, 0.1);
}

TEST(Trial, HoldLatePressesAtTheFirstSafeLandingAndNeverLetsGo) {
  // On a still pole with the ball over a deadly segment of every ring: a finger held from the start
  // dies, one that waits for a safe landing never presses and runs out of time.
  const std::vector<LevelConfiguration> walled = Tower(20, AllBut(0), 50, 1.0f, 3);
  const TrialResult hold = PlayTrial(walled, 1, 2, Strategy::Hold);
  const TrialResult waits = PlayTrial(walled, 1, 2, Strategy::HoldLate);
  EXPECT_FALSE(hold.won || hold.timedOut);
  EXPECT_FALSE(waits.won);
  EXPECT_TRUE(waits.timedOut);

  // Safe rings on top of the wall: it presses, and once down it smashes into the wall where the bot
  // lets go and waits.
  std::vector<LevelConfiguration> safeThenWall = Tower(10, {}, 500, 1.0f, 5);
  safeThenWall[0].listStackConfiguration.push_back(walled[0].listStackConfiguration[0]);
  const TrialResult late = PlayTrial(safeThenWall, 1, 2, Strategy::HoldLate);
  const TrialResult bot = PlayTrial(safeThenWall, 1, 2, Strategy::Bot);
  EXPECT_FALSE(late.won || late.timedOut);
  EXPECT_GT(late.seconds, 0.3);  // the ten safe rings went first
  EXPECT_FALSE(bot.won);
  EXPECT_TRUE(bot.timedOut);
}

TEST(Workers, ForkedWorkersReportWhatOneProcessMeasures) {
  std::vector<TrialJob> jobs;
  for (int s = 0; s < 4; ++s) {
    for (Strategy st : kStrategies) jobs.push_back({5, TrialSeed(1, 5, s), st});
  }
  const ParallelResult run = RunTrials(jobs, Shipped(), 3, {});
  ASSERT_TRUE(run.error.empty()) << run.error;
  ASSERT_EQ(run.trials.size(), jobs.size());
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const TrialResult here = PlayTrial(Shipped(), jobs[j].level, jobs[j].seed, jobs[j].strategy);
    EXPECT_EQ(EncodeTrial(j, run.trials[j]), EncodeTrial(j, here)) << "job " << j;
  }
}

// Rows as the tool would summarise them, for judging.
LevelRow Row(int level, int holdWins, int botWins, double botSeconds, int limit, int slowTimeouts = 1,
             int slowWins = 15, int holdLateWins = 0) {
  LevelRow r;
  r.level = level;
  r.record = 0;
  r.minLimit = r.maxLimit = limit;
  r.figures[0] = {20, holdWins, 0, 1.0};
  r.figures[1] = {20, botWins, 0, botSeconds};
  r.figures[2] = {20, slowWins, slowTimeouts, slowWins ? 2.0 : 0.0};
  r.figures[3] = {20, holdLateWins, 0, holdLateWins ? 1.5 : 0.0};
  return r;
}

std::vector<LevelConfiguration> Records(std::vector<int> starts) {
  std::vector<LevelConfiguration> out;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    LevelConfiguration c;
    c.minLevel = starts[i];
    c.maxLevel = i + 1 < starts.size() ? starts[i + 1] : 2147483647;
    c.minTimeToCompleteLevel = c.maxTimeToCompleteLevel = 10 + static_cast<int>(i);  // each its own
    out.push_back(c);
  }
  return out;
}

TEST(CurveGaps, EachMissedTargetIsNamedWithItsGap) {
  std::vector<int> starts;
  for (int l = 1; l <= 200; l += 10) starts.push_back(l);
  for (int l = 201; l <= 1000; l += 25) starts.push_back(l);
  const std::vector<LevelConfiguration> records = Records(starts);
  const std::vector<LevelRow> good = {Row(1, 20, 20, 1.0, 10), Row(5, 10, 20, 2.0, 10), Row(10, 2, 20, 3.0, 10, 1, 15, 2),
                                      Row(15, 0, 20, 4.0, 10), Row(20, 0, 20, 5.0, 15)};
  EXPECT_TRUE(CurveGaps(good, records).empty());

  struct Case {
    LevelRow row;
    std::string gap;
  };
  const Case cases[] = {
      {Row(2, 19, 20, 1.0, 10), "level 2: hold wins 19/20"},
      {Row(5, 11, 20, 2.0, 10), "level 5: hold wins 55%"},
      {Row(10, 3, 20, 3.0, 10), "level 10: hold wins 15%"},
      {Row(40, 1, 20, 5.0, 15), "level 40: hold wins 1/20"},
      {Row(10, 0, 20, 3.0, 10, 1, 15, 3), "level 10: hold-late wins 15%"},
      {Row(15, 0, 20, 4.0, 10, 1, 15, 1), "level 15: hold-late wins 1/20"},
      {Row(30, 0, 20, 5.0, 16), "level 30: limit 16 s is 3.20 times"},
      {Row(30, 0, 0, 0.0, 16), "level 30: the bot never wins it"},
      {Row(50, 0, 20, 5.0, 15, 1, 3), "the slow bot wins 15% at levels 40 to 200, at least 20% wanted"},
      {Row(300, 0, 20, 5.0, 15, 1, 1), "the slow bot wins 5% at levels 201 on, at least 10% wanted"},
  };
  for (const Case& c : cases) {
    std::vector<LevelRow> rows = good;
    rows.push_back(c.row);
    const std::vector<std::string> gaps = CurveGaps(rows, records);
    ASSERT_FALSE(gaps.empty()) << c.gap;
    EXPECT_EQ(gaps.front().rfind(c.gap, 0), 0u) << gaps.front();
  }

  // A band is judged over all its levels: one losing level among good ones passes, four pull it under.
  std::vector<LevelRow> band = good;
  band.push_back(Row(12, 0, 20, 3.0, 10, 1, 0));
  EXPECT_TRUE(CurveGaps(band, records).empty());
  band.push_back(Row(13, 0, 20, 3.0, 10, 1, 0));
  band.push_back(Row(14, 0, 20, 3.0, 10, 1, 0));
  band.push_back(Row(16, 0, 20, 3.0, 10, 1, 0));
  const std::vector<std::string> bandGaps = CurveGaps(band, records);
  ASSERT_EQ(bandGaps.size(), 1u);
  EXPECT_EQ(bandGaps[0], "the slow bot wins 32% at levels 10 to 39, at least 35% wanted");

  // The bot below 95% over all its attempts, and no late finger running out of time.
  std::vector<LevelRow> weak = good;
  weak[4] = Row(20, 0, 10, 5.0, 15, 0);
  const std::vector<std::string> gaps = CurveGaps(weak, records);
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_NE(gaps[0].find("the bot completes 90.0%"), std::string::npos) << gaps[0];
  EXPECT_NE(gaps[1].find("the slow bot runs out of time at 0 of 1"), std::string::npos) << gaps[1];

  // One record for levels 1 to 200, one from there on: both spans are named.
  const std::vector<std::string> spans = CurveGaps(good, Records({1, 201}));
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0], "levels 1 to 200 play one record (200 levels; at most 10 wanted up to level 200)");
  EXPECT_EQ(spans[1], "levels 201 to 1000 play one record (800 levels; at most 25 wanted up to level 1000)");
}

}  // namespace
}  // namespace Quillmoor::difficulty
