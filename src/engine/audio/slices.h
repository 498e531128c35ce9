// Slices: long synthesis as a coroutine that stops after each small piece of work (co_yield
// Slice{}), so a caller with a time budget per frame can spread it over frames: where there are no
// threads (the browser) a music loop is built this way without stalling play. Next() runs one
// slice; RunAll() runs to the end, for callers that may block.
#pragma once

#include <exception>
#include <utility>

#include "engine/core/coroutine_shim.h"

namespace Quillmoor::synth {

struct Slice {};

class Slices {
 public:
  struct promise_type {
    Slices get_return_object() { return Slices(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(Slice) noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };

  Slices() = default;
  Slices(Slices&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Slices& operator=(Slices&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Slices(const Slices&) = delete;
  Slices& operator=(const Slices&) = delete;
  ~Slices() {
    if (handle_) handle_.destroy();
  }

  // Runs the next slice; false once the work is done (then and after, nothing more runs).
  bool Next() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    return !handle_.done();
  }
  void RunAll() {
    while (Next()) {
    }
  }

 private:
  explicit Slices(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace Quillmoor::synth
