// EngineSystem: a module that takes part in the frame (input, physics, rendering, audio,
// storage). The engine calls these at their places in the frame order; all are optional.
#pragma once

namespace Quillmoor {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PollInput() {}                      // 1: input
  virtual void PhysicsStep(float /*dt*/) {}       // 3: after each FixedUpdate
  virtual void Render() {}                         // 8: draw the frame
  virtual void Present() {}                        // after 9: show the frame
  virtual void AfterFrame(double /*realTime*/) {}  // after 10, also while paused
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnQuit() {}
};

}  // namespace Quillmoor
