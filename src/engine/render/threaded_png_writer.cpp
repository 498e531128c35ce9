// ThreadedPngWriter: one worker, one waiting job at most (a newer capture replaces it), results
// handed back under the same lock.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/render/png_file_writer.h"

namespace Quillmoor {
namespace {

// Moves PNG encoding and disk writes off the calling thread. Write swaps the pixels into the
// waiting slot, the worker swaps them into its own buffer and writes the file, and TakeFinished
// polls for the result without blocking on the write. The pixel buffers circulate through these
// swaps instead of being copied.
class ThreadedPngWriter final : public PngFileWriter {
 public:
  ThreadedPngWriter() : worker_([this] { Run(); }) {}
  ~ThreadedPngWriter() override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_one();
    // Blocks until the job under way and one still waiting are written, since Run returns only
    // when nothing waits.
    worker_.join();
  }
  ThreadedPngWriter(const ThreadedPngWriter&) = delete;
  ThreadedPngWriter& operator=(const ThreadedPngWriter&) = delete;

  void Write(ScreenPixels& pixels, const std::string& path) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // The caller gets the slot's former buffer back, so `pixels` no longer holds this frame. A
      // job replaced here never reports a result.
      std::swap(waiting_, pixels);
      waitingPath_ = path;
      hasWaiting_ = true;
    }
    wake_.notify_one();
  }

  bool TakeFinished(CaptureResult& out) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (finished_.empty()) return false;
    out = std::move(finished_.front());
    finished_.pop_front();
    return true;
  }

 private:
  void Run() {
    ScreenPixels job;
    std::string path;
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [this] { return stop_ || hasWaiting_; });
        if (!hasWaiting_) return;  // stopping with nothing left to write
        std::swap(job, waiting_);
        path = std::move(waitingPath_);
        hasWaiting_ = false;
      }
      // Runs unlocked, so Write and TakeFinished need not wait for the disk.
      CaptureResult r = WritePngAtomically(job, path);
      std::lock_guard<std::mutex> hold(lock_);
      finished_.push_back(std::move(r));
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  ScreenPixels waiting_;
  std::string waitingPath_;
  bool hasWaiting_ = false;
  bool stop_ = false;
  std::deque<CaptureResult> finished_;
  std::thread worker_;  // last: starts once the rest exists
};

}  // namespace

std::unique_ptr<PngFileWriter> MakeThreadedPngWriter() { return std::make_unique<ThreadedPngWriter>(); }

}  // namespace Quillmoor
