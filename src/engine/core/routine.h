// Timed routines: C++20 coroutines that run their first step inside StartRoutine and then
// resume after one of five waits. A routine belongs to the component it was started on and
// ends when that component's object is deactivated or destroyed. Frames come from a pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/core/coroutine_shim.h"

namespace Quillmoor {

class Component;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame };

struct RoutinePromise;
using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

// Suspends the routine with the given wait recorded in its promise.
struct RoutineWait {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoroutine h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame : RoutineWait {
  NextFrame() : RoutineWait{WaitKind::NextFrame, 0.0} {}
};
// Scaled game time; a wait of 0 still resumes on a later frame.
struct Seconds : RoutineWait {
  explicit Seconds(double s) : RoutineWait{WaitKind::Seconds, s} {}
};
struct RealSeconds : RoutineWait {
  explicit RealSeconds(double s) : RoutineWait{WaitKind::RealSeconds, s} {}
};
struct FixedStep : RoutineWait {
  FixedStep() : RoutineWait{WaitKind::FixedStep, 0.0} {}
};
struct EndOfFrame : RoutineWait {
  EndOfFrame() : RoutineWait{WaitKind::EndOfFrame, 0.0} {}
};

class Routine {
 public:
  using promise_type = RoutinePromise;
  explicit Routine(RoutineCoroutine h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the frame over to the scheduler.
  RoutineCoroutine Release() {
    RoutineCoroutine h = handle_;
    handle_ = {};
    return h;
  }

 private:
  RoutineCoroutine handle_;
};

struct RoutinePromise {
  Routine get_return_object() { return Routine(RoutineCoroutine::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { std::terminate(); }

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  Component* owner = nullptr;
  std::uint32_t id = 0;
  WaitKind wait = WaitKind::None;
  bool running = false;
  bool stopped = false;
  double wakeTime = 0.0;
  std::uint64_t waitFrame = 0;
  std::uint64_t waitPass = 0;
};

// Identifies one started routine so that it alone can be stopped.
struct RoutineHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace Quillmoor
