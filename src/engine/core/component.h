// Component: behaviour attached to a GameObject, with optional hooks the engine calls in the
// frame order of engine.h. Components own the routines started on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/routine.h"
#include "engine/core/weak.h"

namespace Quillmoor {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Runs the routine's first step now; it then belongs to this component. A routine started on a
  // component whose object is inactive does not run and the handle is empty.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  // Calls fn once after the given seconds of scaled game time, if this component still exists.
  void Invoke(std::function<void()> fn, double seconds);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The per-frame hooks. The base versions only tell the engine that the component does not
  // use them, and it stops calling them: an override must never call the base version.
  virtual void Update() { unusedHooks_ |= kUpdateHook; }
  virtual void LateUpdate() { unusedHooks_ |= kLateUpdateHook; }
  virtual void FixedUpdate() { unusedHooks_ |= kFixedUpdateHook; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;

  static constexpr unsigned char kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4;
  static constexpr int kHookCount = 3;
  static constexpr std::uint32_t kNoHookIndex = 0xFFFFFFFFu;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool destroying_ = false;
  int liveRoutines_ = 0;
  unsigned char unusedHooks_ = 0;
  std::size_t registryIndex_ = static_cast<std::size_t>(-1);
  // Place in each of the engine's per-hook lists (Update, LateUpdate, FixedUpdate), or -1.
  std::uint32_t hookIndex_[kHookCount] = {kNoHookIndex, kNoHookIndex, kNoHookIndex};
};

}  // namespace Quillmoor

// Component::GetComponent is defined in game_object.h, which every user of components includes.
#include "engine/core/game_object.h"
