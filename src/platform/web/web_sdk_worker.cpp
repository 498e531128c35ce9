// SdkWorker (platform/ads/sdk_worker.h) for the browser, which has no threads unless the page is
// served cross-origin isolated (phones on a home network are not). The ad-unit SDK's tasks keep their
// clock and order but run inside AdvanceTo, on the page's thread: the same frames see the same
// events as with the desktop's worker thread, which AdvanceTo waits for anyway.
#include "platform/ads/sdk_worker.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Quillmoor {
SdkWorker::SdkWorker() = default;

// Tasks not yet due are dropped with the worker, as the thread's would be.
SdkWorker::~SdkWorker() { stop_ = true; }

void SdkWorker::Schedule(double due, std::function<void()> task) {
  tasks_.push_back(Task{due, nextOrder_++, std::move(task)});
  std::push_heap(tasks_.begin(), tasks_.end(), &SdkWorker::Later);
}

void SdkWorker::AdvanceTo(double now) {
  assert(!busy_ && "AdvanceTo from inside a task");
  if (stop_) return;
  now_ = std::max(now_, now);
  open_ = true;
  // Tasks scheduled by tasks run too when they are due by now.
  while (HasDueLocked()) {
    std::pop_heap(tasks_.begin(), tasks_.end(), &SdkWorker::Later);
    Task task = std::move(tasks_.back());
    tasks_.pop_back();
    busy_ = true;
    task.fn();
    busy_ = false;
  }
  open_ = false;
}

double SdkWorker::Now() const { return now_; }

bool SdkWorker::HasDueLocked() const { return !tasks_.empty() && tasks_.front().due <= now_; }

void SdkWorker::Run() {}

}  // namespace Quillmoor
