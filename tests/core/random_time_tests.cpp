// Random draws at their bounds and replay by seed; local clock conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core_fixture.h"
#include "engine/core/random.h"

namespace Quillmoor::testing {
namespace {

// Draws are checked against their bounds and calendar values are converted both ways by direct
// calls. The ClockTest cases instead drive an engine frame by frame and read the static Time state
// between frames. Those cases depend on call order: a clock or limit is set first, then frames
// run, then the results are compared.
TEST(RandomTest, IntegerDrawsNeverReachTheUpperBound) {
  RandomGenerator g(7);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int r = g.Range(3, 8);
    ASSERT_GE(r, 3);
    ASSERT_LT(r, 8);
    seen.insert(r);
  }
  // With every draw held to 3 through 7, five distinct values mean that each one came up, both
  // ends included.
  EXPECT_EQ(seen.size(), 5u);
  // An empty range gives its one bound, and a reversed range gives the first argument.
  EXPECT_EQ(g.Range(4, 4), 4);
  EXPECT_EQ(g.Range(9, 2), 9);
  // The width of this range is 2^32 - 1, which does not fit in a signed 32-bit int.
  const int wide = g.Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomTest, RealDrawsReachBothEnds) {
  RandomGenerator g(11);
  EXPECT_EQ(g.Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(RandomGenerator::UnitFromBits(0u), 0.0f);
  EXPECT_EQ(RandomGenerator::UnitFromBits(0xFFFFFFFFu), 1.0f);
  // The lowest eight bits alone do not lift the result off 0. Likewise 0xFFFFFEFF, whose upper 24
  // bits are one short of full, must stay below 1.
  EXPECT_EQ(RandomGenerator::UnitFromBits(0xFFu), 0.0f);
  EXPECT_LT(RandomGenerator::UnitFromBits(0xFFFFFEFFu), 1.0f);
  for (int i = 0; i < 1000; ++i) {
    const float r = g.Range(-2.0f, 5.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 5.0f);
    ASSERT_LE(glm::length(g.InsideUnitSphere()), 1.0f);
  }
}

TEST(RandomTest, SeedReplaysTheSharedSourceAndTheSeedStream) {
  auto draw = [] {
    std::vector<std::uint64_t> v;
    for (int i = 0; i < 8; ++i) v.push_back(static_cast<std::uint64_t>(Random::Range(0, 1000)));
    // The seed joins the eight draws in the compared vector, so a replay matches only if Seed
    // resets both.
    v.push_back(Random::NextSeed());
    return v;
  };
  Random::Seed(42);
  const auto first = draw();
  Random::Seed(42);
  EXPECT_EQ(draw(), first);
  Random::Seed(43);
  EXPECT_NE(draw(), first);
}

TEST(LocalClockTest, ConversionsAndParsing) {
  // These include the last second of a leap day, and 2100, which divides by 4 but is not a leap
  // year.
  const LocalDateTime cases[] = {{1970, 1, 1, 0, 0, 0}, {2024, 2, 29, 23, 59, 59}, {2024, 3, 7, 9, 5, 12},
                                 {2100, 12, 31, 12, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(FromLocalSeconds(ToLocalSeconds(c)), c);
  // 29 February 2024 lies between the two dates, hence two days.
  EXPECT_EQ(ToLocalSeconds({2024, 3, 1, 0, 0, 0}) - ToLocalSeconds({2024, 2, 28, 0, 0, 0}), 2 * 86400);

  LocalDateTime t;
  EXPECT_TRUE(ParseIsoLocal("2024-03-07T09:05:12", t));
  EXPECT_EQ(t, (LocalDateTime{2024, 3, 7, 9, 5, 12}));
  for (const char* bad : {"2024-02-30T00:00:00", "2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-03-07 09:05:12",
                          "2024-03-07T24:00:00", "24-03-07T09:05:12", ""}) {
    EXPECT_FALSE(ParseIsoLocal(bad, t)) << bad;
  }
}

using ClockTest = CoreTest;

TEST_F(ClockTest, LocalClockRunsWithRealTimeAlsoWhilePaused) {
  // Two seconds before midnight: one second running and one paused carry the clock into 8 March.
  Time::SetLocalClock({2024, 3, 7, 23, 59, 58});
  Frames(60);
  EXPECT_EQ(Time::LocalNow(), (LocalDateTime{2024, 3, 7, 23, 59, 59}));
  engine.SetPaused(true);
  const double gameBefore = Time::GameTime();
  Frames(60);
  EXPECT_EQ(Time::LocalNow(), (LocalDateTime{2024, 3, 8, 0, 0, 0}));
  EXPECT_EQ(Time::GameTime(), gameBefore) << "game time stands still while paused";
  engine.SetPaused(false);
  Frames(1);
  EXPECT_NEAR(Time::DeltaTime(), Time::kMaxDeltaTime, 1e-6) << "the first frame back is capped";
  Time::AdvanceLocalClock(86400);
  EXPECT_EQ(Time::LocalNow().day, 9);
}

// A set limit on a frame's step: a long frame moves the game on by the limit, fixed steps included,
// and the accumulator never saves up the rest for later frames.
TEST_F(ClockTest, ALongFrameMovesTheGameOnByTheSetLimitAtMost) {
  struct StepCounter : EngineSystem {
    int steps = 0;
    void PhysicsStep(float) override { ++steps; }
  };
  StepCounter counter;
  engine.AddSystem(counter);
  engine.SetMaxFrameDelta(0.06);
  const double gameBefore = Time::GameTime();
  for (const double dt : {0.25, 0.25, 0.05}) {
    // Reset each frame so that the bounds apply to that frame's own steps. A saved-up 0.19 s from
    // each 0.25 s frame would show as extra steps in the 0.05 s one.
    counter.steps = 0;
    engine.RunFrame(dt);
    EXPECT_NEAR(Time::DeltaTime(), std::min(dt, 0.06), 1e-6) << dt;
    EXPECT_LE(counter.steps, 3) << dt;
    EXPECT_GE(counter.steps, 2) << dt;
  }
  // 0.06 + 0.06 + 0.05: two frames cut to the limit and one below it.
  EXPECT_NEAR(Time::GameTime() - gameBefore, 0.17, 1e-6);
  // The counter is a local that the engine outlives, so it has to be taken out before the test
  // returns.
  engine.RemoveSystem(counter);
}

TEST_F(ClockTest, PausedWhileAnySourceHoldsItWithOnePauseAndOneResume) {
  struct Listener : EngineSystem {
    std::vector<bool> heard;
    void OnAppPause(bool paused) override { heard.push_back(paused); }
  };
  using Source = Engine::PauseSource;
  const Source all[] = {Source::App, Source::Overlay, Source::Display};
  for (Source first : all) {
    for (Source second : all) {
      // A pair needs two different sources, as one source's release would already end its own
      // pause.
      if (first == second) continue;
      Listener listener;
      engine.AddSystem(listener);
      engine.SetPaused(true, first);
      engine.SetPaused(true, second);
      engine.SetPaused(false, first);  // the other source still holds it
      EXPECT_TRUE(engine.paused());
      engine.SetPaused(false, second);
      EXPECT_FALSE(engine.paused());
      // The second source's pause and the first one's release change nothing overall, so neither
      // is announced.
      EXPECT_EQ(listener.heard, (std::vector<bool>{true, false}));
      engine.RemoveSystem(listener);
    }
  }
}

}  // namespace
}  // namespace Quillmoor::testing
