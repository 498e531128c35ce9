// The browser's ad SDK worker keeps the threaded worker's contract: tasks run in due order (ties in
// the order scheduled) once AdvanceTo reaches them, tasks they schedule run in the same call when
// due, the clock never goes back, and nothing runs outside AdvanceTo.
#include "platform/ads/sdk_worker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quillmoor {
namespace {

TEST(WebSdkWorker, RunsDueTasksInOrderInsideAdvanceToOnly) {
  SdkWorker worker;
  std::vector<std::string> ran;
  worker.Schedule(0.5, [&] { ran.push_back("b"); });
  worker.Schedule(0.2, [&] { ran.push_back("a"); });
  worker.Schedule(0.5, [&] { ran.push_back("c"); });
  worker.Schedule(2.0, [&] { ran.push_back("late"); });
  worker.Schedule(0.0, [&] { ran.push_back("now"); });
  EXPECT_TRUE(ran.empty()) << "nothing runs before the clock moves";
  worker.AdvanceTo(0.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
  worker.AdvanceTo(1.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "a", "b", "c"}));
  worker.AdvanceTo(0.5);  // never back
  EXPECT_DOUBLE_EQ(worker.Now(), 1.0);
  worker.AdvanceTo(2.0);
  EXPECT_EQ(ran.back(), "late");
}

TEST(WebSdkWorker, TasksScheduledByTasksRunWhenDueWithinTheSameAdvance) {
  SdkWorker worker;
  std::vector<std::string> ran;
  worker.Schedule(1.0, [&] {
    ran.push_back("first");
    worker.Schedule(worker.Now(), [&] { ran.push_back("soon"); });
    worker.Schedule(5.0, [&] { ran.push_back("later"); });
  });
  worker.AdvanceTo(1.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "soon"}));
  worker.AdvanceTo(4.9);
  EXPECT_EQ(ran.size(), 2u);
  worker.AdvanceTo(5.0);
  EXPECT_EQ(ran.back(), "later");
}

}  // namespace
}  // namespace Quillmoor
