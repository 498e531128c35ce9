// Start-up work that needs neither the window nor the engine, done on a worker thread while the main
// thread opens the window (loading the GL driver takes tens of milliseconds), so the first frame is sooner.
#pragma once

#include <thread>

namespace Quillmoor {

class StartupWork {
 public:
  // Starts the worker: it draws every icon sprite into the shared icon cache.
  StartupWork();
  // Waits for the worker.
  ~StartupWork();
  StartupWork(const StartupWork&) = delete;
  StartupWork& operator=(const StartupWork&) = delete;

 private:
  std::thread worker_;
};

}  // namespace Quillmoor
