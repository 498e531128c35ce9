// Whole levels from the shipped level data, played by the autoplay bot with physics, as the
// headless game runs them: the bot completes the first level and level 25 within their time
// limits, the saved level moves on, and a seeded run repeats its trace byte for byte.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "content/level_data.h"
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

// The first level of every record, and one far beyond the last record's start: the bot gets
// through each within its limit, so every reachable record is playable as built.
class ScenarioSweep : public ScenarioTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScenarioSweep, TheBotCompletesTheRecordsFirstLevel) {
  const int level = GetParam();
  const Outcome out = Play(level, 11 + static_cast<std::uint64_t>(level));
  EXPECT_EQ(out.state, IngameState::Ingame_CompleteLevel) << "level " << level;
  EXPECT_LT(out.playSeconds, out.timeLimit);
  EXPECT_EQ(out.savedLevel, level + 1);
  std::printf("level %d: %.2f s of %.0f s\n", level, out.playSeconds, out.timeLimit);
}

INSTANTIATE_TEST_SUITE_P(Records, ScenarioSweep, ::testing::Values(4, 8, 13, 20, 30, 45, 65, 90, 1000));

// Two runs in fresh engines from the same seed.
TEST(ScenarioRepeat, TheSameSeedGivesTheSameTrace) {
  std::string traces[2];
  for (std::string& trace : traces) {
    class Run : public ScenarioTest {
     public:
      void TestBody() override {}
      using ScenarioTest::Play;
    } run;
    trace = run.Play(12, 99, "scenario_repeat.jsonl").trace;
    if (std::getenv("KEEP_TRACE")) { std::ofstream("/tmp/scenario_trace.jsonl") << trace; }
  }
  EXPECT_GT(traces[0].size(), 1000u);
  EXPECT_NE(traces[0].find("\"event\":\"level_started\""), std::string::npos);
  EXPECT_NE(traces[0].find("\"event\":\"smash\""), std::string::npos);
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
}  // namespace Quillmoor::testing
