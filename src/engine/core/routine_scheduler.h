// The engine's list of live routines, resumed at the frame's wait points. Internal to the core.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/weak.h"

namespace Quillmoor {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(Component& owner, RoutineHandle handle);
  void StopAll(Component& owner);
  void AddInvoke(Component& owner, std::function<void()> fn, double dueTime);

  // Resume passes, one per wait point of the frame.
  void ResumeFixedStep();
  void ResumeFrameWaits();  // next frame, seconds, real seconds, then delayed calls
  void ResumeEndOfFrame();

  // Clock readings the waits compare against; set by the engine.
  std::uint64_t frame = 0;
  double gameTime = 0.0;
  double realTime = 0.0;

  std::size_t LiveCount() const;
  static RoutineScheduler* Current();

 private:
  friend struct RoutineWait;
  struct Invocation {
    Weak<Component> owner;
    std::function<void()> fn;
    double due;
    std::uint64_t frame;
  };

  template <class Ready>
  void ResumePass(Ready ready);
  void Resume(std::size_t index);
  void Finish(std::size_t index);
  void Compact();

  std::vector<RoutineCoroutine> routines_;
  std::vector<Invocation> invokes_;
  std::uint64_t pass_ = 1;
  std::uint32_t nextId_ = 1;
  int passDepth_ = 0;
  bool hasHoles_ = false;
};

}  // namespace Quillmoor
