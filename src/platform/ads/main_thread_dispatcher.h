// MainThreadDispatcher: actions posted from any thread (an SDK's own) and run on the main thread
// when it polls, in the order they were posted. Posting never blocks on the main thread's work.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace Quillmoor {

class MainThreadDispatcher {
 public:
  // Any thread.
  void Post(std::function<void()> action);
  // Main thread, once a frame: runs what was posted before this call. Actions posted while they
  // run wait for the next poll, so a callback that posts again cannot hold up the frame.
  std::size_t RunPending();
  std::size_t PendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;  // swapped with queue_, capacity kept
};

}  // namespace Quillmoor
