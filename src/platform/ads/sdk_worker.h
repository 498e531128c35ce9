// SdkWorker: the ad-unit SDK's own thread. It runs timed tasks against a clock that the main
// thread moves once a frame, and only while AdvanceTo waits for them, so every callback lands in
// the same frame run after run while the work itself happens on the other thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Quillmoor {

class SdkWorker {
 public:
  SdkWorker();
  ~SdkWorker();
  SdkWorker(const SdkWorker&) = delete;
  SdkWorker& operator=(const SdkWorker&) = delete;

  // Any thread. A task runs on the worker in the first AdvanceTo whose time has reached its due
  // time; one scheduled already due waits for the next AdvanceTo, never for the worker's luck.
  void Schedule(double due, std::function<void()> task);
  // Main thread: moves the clock to `now` (never back) and returns once every task due by then,
  // including tasks those tasks scheduled, has run on the worker.
  void AdvanceTo(double now);
  double Now() const;
  bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Task {
    double due;
    std::uint64_t order;
    std::function<void()> fn;
  };
  void Run();
  bool HasDueLocked() const;
  // The heap's order: the earliest due first, ties in the order scheduled.
  static bool Later(const Task& a, const Task& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Task> tasks_;  // a min-heap on (due, order)
  std::uint64_t nextOrder_ = 0;
  double now_ = 0.0;
  bool busy_ = false;
  bool open_ = false;  // set only while AdvanceTo waits: the worker runs nothing outside it
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace Quillmoor
