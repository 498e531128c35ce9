// Whole levels from the shipped level data, played by the autoplay bot with physics, as the
// headless game runs them: the bot completes the first level and level 25 within their time
// limits, the saved level moves on, and a seeded run repeats its trace byte for byte.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "designer_data/level_data.h"
#include "engine/core/trace.h"
#include "gameplay_fixture.h"

namespace Quillmoor::testing {
namespace {

struct Outcome {
  IngameState state = IngameState::Ingame_GameOver;
  double playSeconds = 0.0;
  float timeLimit = 0.0f;
  int savedLevel = 0;
  std::string trace;
};

class ScenarioTest : public GameplayTest {
 protected:
  // Plays the saved level `level` (0: key absent) with the bot until the attempt ends.
  Outcome Play(int level, std::uint64_t seed, const std::string& tracePath = "") {
    Random::Seed(seed);
    if (!tracePath.empty()) Trace::Open(tracePath);
    EnablePhysics();
    AddServices();
    if (level > 0) prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, level);
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    IngameSceneOptions options;
    options.levels = ShippedLevels();
    options.autoplay = true;
    BuildIngameScene(scene(), options);
    Outcome out;
    RunUntil([&] { return game().IngameState() == IngameState::Ingame_Playing; }, 1.0);
    const double started = Time::GameTime();
    RunUntil([&] { return game().IngameState() != IngameState::Ingame_Playing; }, 400.0);
    out.state = game().IngameState();
    out.playSeconds = Time::GameTime() - started;
    out.timeLimit = game().TotalTimeToComplete();
    out.savedLevel = prefs.GetInt(PreferenceKeys::PPK_SAVED_LEVEL, -1);
    RunFor(1.5);  // the smashed rings switch off, the end view shows
    if (!tracePath.empty()) {
      Trace::Close();
      std::ifstream in(tracePath);
      std::stringstream s;
      s << in.rdbuf();
      out.trace = s.str();
      std::remove(tracePath.c_str());
    }
    return out;
  }
};

TEST_F(ScenarioTest, TheBotCompletesTheFirstLevelInTime) {
  const Outcome out = Play(0, 7);
  EXPECT_EQ(out.state, IngameState::Ingame_CompleteLevel);
  EXPECT_LT(out.playSeconds, out.timeLimit);
  EXPECT_EQ(out.savedLevel, 2);
  RecordProperty("play_seconds", std::to_string(out.playSeconds));
  std::printf("level 1: %.2f s of %.0f s\n", out.playSeconds, out.timeLimit);
}

TEST_F(ScenarioTest, TheBotCompletesLevel25InTime) {
  const Outcome out = Play(25, 7);
  EXPECT_EQ(out.state, IngameState::Ingame_CompleteLevel);
  EXPECT_LT(out.playSeconds, out.timeLimit);
  EXPECT_EQ(out.savedLevel, 26);
  std::printf("level 25: %.2f s of %.0f s\n", out.playSeconds, out.timeLimit);
}

// The first level of records along the curve, and one far beyond the last record's start: the bot
// gets through each within its limit, so every stretch of the curve is playable as built. The
// countdown is tight enough that the bot loses an attempt now and then (its slowest runs take
// about twice its median), so each level has two seeds and one win is enough.
// One engine at a time: each seed's run has a fixture of its own.
class ScenarioSweep : public ::testing::TestWithParam<int> {};

TEST_P(ScenarioSweep, TheBotCompletesTheRecordsFirstLevel) {
  const int level = GetParam();
  int wins = 0;
  for (std::uint64_t seed : {11 + static_cast<std::uint64_t>(level), 7 + static_cast<std::uint64_t>(level)}) {
    class Run : public ScenarioTest {
     public:
      void TestBody() override {}
      using ScenarioTest::Play;
    } run;
    const Outcome out = run.Play(level, seed);
    if (out.state != IngameState::Ingame_CompleteLevel) continue;
    ++wins;
    EXPECT_LT(out.playSeconds, out.timeLimit);
    EXPECT_EQ(out.savedLevel, level + 1);
    std::printf("level %d: %.2f s of %.0f s\n", level, out.playSeconds, out.timeLimit);
  }
  EXPECT_GE(wins, 1) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(Records, ScenarioSweep, ::testing::Values(3, 5, 10, 16, 20, 30, 60, 100, 200, 500, 1000));

// Two runs in fresh engines from the same seed. With KEEP_TRACE set, the trace is kept in the
// test's temporary folder to look at.
TEST(ScenarioRepeat, TheSameSeedGivesTheSameTrace) {
  // The process id keeps programs that run side by side (release and sanitizer) off one file.
  const std::string tmp = ::testing::TempDir() + "scenario_" + std::to_string(::getpid());
  std::string traces[2];
  for (std::string& trace : traces) {
    class Run : public ScenarioTest {
     public:
      void TestBody() override {}
      using ScenarioTest::Play;
    } run;
    trace = run.Play(12, 99, tmp + "_repeat.jsonl").trace;
  }
  if (std::getenv("KEEP_TRACE")) {
    const std::string kept = tmp + "_trace.jsonl";
    std::ofstream(kept) << traces[1];
    std::printf("trace kept in %s\n", kept.c_str());
  }
  EXPECT_GT(traces[0].size(), 1000u);
  EXPECT_NE(traces[0].find("\"event\":\"level_started\""), std::string::npos);
  EXPECT_NE(traces[0].find("\"event\":\"smash\""), std::string::npos);
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
}  // namespace Quillmoor::testing
