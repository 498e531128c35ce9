// Spare time: the works share one budget in the order they were added, and a work that leaves
// during the run neither stops the others nor is run again.
#include "engine/core/spare_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace Quillmoor {
namespace {

struct Work final : SpareTimeWork {
  // Busy for `busy` seconds of each call (or for all it is given, if less); may leave after.
  double busy = 0.0;
  bool leaves = false;
  std::vector<double> given;
  void UseSpareTime(double seconds) override {
    given.push_back(seconds);
    const auto start = std::chrono::steady_clock::now();
    const double until = std::min(busy, seconds);
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < until) {
    }
    if (leaves) SpareTime::Remove(*this);
  }
};

TEST(SpareTimeTest, WorksShareOneBudgetInTurnAndMayLeaveDuringTheRun) {
  Work first, leaving, last;
  first.busy = 0.002;
  leaving.leaves = true;
  SpareTime::Add(first);
  SpareTime::Add(leaving);
  SpareTime::Add(last);
  SpareTime::Add(first);  // once only

  SpareTime::Run(0.010);
  ASSERT_EQ(first.given.size(), 1u);
  EXPECT_LE(first.given[0], 0.010);
  EXPECT_GT(first.given[0], 0.009);
  ASSERT_EQ(leaving.given.size(), 1u);
  ASSERT_EQ(last.given.size(), 1u) << "the work after one that left was skipped";
  EXPECT_LE(leaving.given[0], 0.008) << "the second got more than the first left";
  EXPECT_LE(last.given[0], leaving.given[0]);

  // The first takes all there is: nobody after it is called with nothing.
  first.busy = 1.0;
  SpareTime::Run(0.003);
  EXPECT_EQ(first.given.size(), 2u);
  EXPECT_EQ(leaving.given.size(), 1u) << "run again after it left";
  EXPECT_EQ(last.given.size(), 1u);

  SpareTime::Remove(first);
  SpareTime::Remove(last);
  SpareTime::Run(0.003);
  EXPECT_EQ(first.given.size(), 2u);
  EXPECT_EQ(last.given.size(), 1u);
}

}  // namespace
}  // namespace Quillmoor
