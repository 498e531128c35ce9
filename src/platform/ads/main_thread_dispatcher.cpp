// MainThreadDispatcher: a locked queue swapped out whole, so actions run without the lock held.
#include "platform/ads/main_thread_dispatcher.h"

#include <utility>

namespace Quillmoor {

void MainThreadDispatcher::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::RunPending() {
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return 0;
    std::swap(queue_, running_);
  }
  const std::size_t count = running_.size();
  for (auto& action : running_) action();
  running_.clear();
  return count;
}

std::size_t MainThreadDispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace Quillmoor
