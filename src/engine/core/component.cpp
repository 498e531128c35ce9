// Component helpers that need the engine.
#include "engine/core/component.h"

#include "engine/core/engine.h"

namespace Quillmoor {

// Connects a component to its owning object and to the current engine's routine scheduler, and
// calls the enable and disable hooks when its enabled flag changes.
Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, or under an inactive object, only the flag changes and no hook runs.
  if (!awoken_ || !owner_->activeInHierarchy()) return;
  if (enabled) {
    owner_->EnableComponent(*this);
  } else if (enableCalled_) {
    // Disabling a component keeps its routines; only deactivation of its object ends them.
    enableCalled_ = false;
    // enableCalled_ is already false here, so a nested SetEnabled(false) from the hook cannot call
    // OnDisable twice.
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Current().routines().Stop(*this, handle); }

void Component::StopAllRoutines() { Engine::Current().routines().StopAll(*this); }

void Component::Invoke(std::function<void()> fn, double seconds) {
  Engine& e = Engine::Current();
  // The due time is absolute: 2.5 seconds requested at game time 10 gives 12.5.
  e.routines().AddInvoke(*this, std::move(fn), e.gameTime() + seconds);
}

}  // namespace Quillmoor
