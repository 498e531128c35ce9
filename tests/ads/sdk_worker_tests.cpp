// Both ad SDK workers, the desktop's thread and the browser's in-line one, keep one contract: tasks
// run in due order (ties in the order scheduled) once AdvanceTo reaches them, tasks they schedule run
// in the same call when due, the clock never goes back, and nothing runs outside AdvanceTo, which is
// what makes an ad's callbacks land in the same frame on every run. Built once per worker.
#include "platform/ads/sdk_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <string>
#include <vector>

namespace Quillmoor {
namespace {

TEST(SdkWorker, RunsDueTasksInOrderInsideAdvanceToOnly) {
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

TEST(SdkWorker, TasksScheduledByTasksRunWhenDueWithinTheSameAdvance) {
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

TEST(SdkWorker, ATaskScheduledAlreadyDueWaitsForTheNextAdvance) {
  SdkWorker worker;
  worker.AdvanceTo(3.0);
  std::atomic<int> ran{0};
  worker.Schedule(worker.Now(), [&] { ++ran; });
  worker.Schedule(0.0, [&] { ++ran; });
  // A worker thread that ran due tasks on its own would have done so by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(ran.load(), 0);
  worker.AdvanceTo(3.0);
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
}  // namespace Quillmoor
