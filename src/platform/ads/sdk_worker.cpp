// SdkWorker: one thread, a heap of timed tasks, two condition variables (work to do, all done)
// and a gate that AdvanceTo opens, so tasks run only inside it.
#include "platform/ads/sdk_worker.h"

#include <algorithm>

namespace Quillmoor {
SdkWorker::SdkWorker() : thread_([this] { Run(); }) {}

SdkWorker::~SdkWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SdkWorker::Schedule(double due, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(Task{due, nextOrder_++, std::move(task)});
    std::push_heap(tasks_.begin(), tasks_.end(), &SdkWorker::Later);
  }
  wake_.notify_one();
}

void SdkWorker::AdvanceTo(double now) {
  std::unique_lock lock(mutex_);
  now_ = std::max(now_, now);
  if (!HasDueLocked()) return;
  open_ = true;
  wake_.notify_one();
  idle_.wait(lock, [this] { return !busy_ && !HasDueLocked(); });
  open_ = false;
}

double SdkWorker::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool SdkWorker::HasDueLocked() const { return !tasks_.empty() && tasks_.front().due <= now_; }

void SdkWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (open_ && HasDueLocked()); });
    if (stop_) return;
    std::pop_heap(tasks_.begin(), tasks_.end(), &SdkWorker::Later);
    Task task = std::move(tasks_.back());
    tasks_.pop_back();
    busy_ = true;
    lock.unlock();
    task.fn();
    task.fn = nullptr;  // captured state goes here, off the lock
    lock.lock();
    busy_ = false;
    if (!HasDueLocked()) idle_.notify_all();
  }
}

}  // namespace Quillmoor
