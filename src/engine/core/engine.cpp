// The frame loop and the object lifecycle bookkeeping behind GameObject and Scene.
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/frame_clock.h"
#include "engine/core/frame_stats.h"
#include "engine/core/trace.h"

namespace Quillmoor {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")), active_(std::make_unique<Scene>("")) {
  assert(!g_engine && "one engine at a time");
  g_engine = this;
  registry_.reserve(4096);
  for (HookList& list : hooks_) list.items.reserve(4096);
  pendingStart_.reserve(1024);
  localSecondsAtRealZero = ToLocalSeconds(SystemLocalNow());
}

Engine::~Engine() {
  // Runs while g_engine still points here, so OnDestroy hooks can call Current().
  Shutdown();
  if (g_engine == this) g_engine = nullptr;
}

void Engine::Shutdown() {
  active_->DestroyAll();
  persistent_->DestroyAll();
  graveyard_.clear();
  componentGraveyard_.clear();
}

Engine& Engine::Current() {
  assert(g_engine && "no engine");
  return *g_engine;
}

bool Engine::HasCurrent() { return g_engine != nullptr; }

void Engine::RemoveSystem(EngineSystem& system) { std::erase(systems_, &system); }

void Engine::InsertSystemBefore(EngineSystem& system, const EngineSystem& before) {
  systems_.insert(std::find(systems_.begin(), systems_.end(), &before), &system);
}

void Engine::RunFrame(double realDelta) {
  FrameClock::MarkStart();
  realTime_ += realDelta;
  routines_.realTime = realTime_;

  FrameStats::PartClock clock;
  for (EngineSystem* s : systems_) s->PollInput();                        // 1 input
  clock.Lap("input");
  if (!paused_) {
    ++frame_;                                                             // 2 time
    routines_.frame = frame_;
    // Measured from the last unpaused frame, not taken from realDelta, so the first frame after a
    // pause sees the whole gap and the cap cuts it: with a maximum of 0.1, a 5 s pause moves the
    // game 0.1 s.
    unscaledDeltaTime_ = static_cast<float>(std::min(realTime_ - lastUpdateRealTime_, maxFrameDelta_));
    lastUpdateRealTime_ = realTime_;
    deltaTime_ = unscaledDeltaTime_;
    gameTime_ += deltaTime_;
    routines_.gameTime = gameTime_;

    RunFixedSteps();                                                      // 3 fixed steps
    clock.Skip();
    StartNewComponents();                                                 // 4 Start
    clock.Lap("start");
    ForEachRunning(0, [](Component& c) { c.Update(); });                 // 5 Update
    clock.Lap("update");
    routines_.ResumeFrameWaits();                                         // 6 routines, delayed calls
    clock.Lap("routines");
    ForEachRunning(1, [](Component& c) { c.LateUpdate(); });             // 7 LateUpdate
    clock.Lap("late_update");
    for (EngineSystem* s : systems_) s->Render();                         // 8 render
    clock.Lap("render");
    routines_.ResumeEndOfFrame();                                         // 9 end of frame
    clock.Lap("end_of_frame");
    for (EngineSystem* s : systems_) s->Present();
    clock.Lap("present");
    ProcessDestroysAndLoads();                                            // 10 destroys, loads
    clock.Lap("loads");
  } else {
    // A paused frame moves only realTime_. Queued destroys and scene loads stay queued until a
    // frame runs unpaused.
    for (EngineSystem* s : systems_) s->Render();
    for (EngineSystem* s : systems_) s->Present();
    clock.Lap("render");
  }
  for (EngineSystem* s : systems_) s->AfterFrame(realTime_);
  clock.Lap("after_frame");
}

// Spends the frame's time in whole steps and carries the rest over. If the step were 0.02 s, a
// 0.05 s frame would run two steps and leave 0.01 s for the next frame.
void Engine::RunFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  const float frameDelta = deltaTime_;
  inFixedStep_ = true;
  // Hooks that read deltaTime() during a step must see the step's length; the frame's own delta is
  // put back after the loop.
  deltaTime_ = static_cast<float>(Time::kFixedDeltaTime);
  FrameStats::PartClock clock;
  // The small tolerance lets a sum that rounding left a hair short of a full step still take it.
  while (fixedAccumulator_ + 1e-9 >= Time::kFixedDeltaTime) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    FrameStats::CountFixedStep();
    ForEachRunning(2, [](Component& c) { c.FixedUpdate(); });
    clock.Lap("fixed_update");
    for (EngineSystem* s : systems_) s->PhysicsStep(static_cast<float>(Time::kFixedDeltaTime));
    clock.Lap("physics");
    routines_.ResumeFixedStep();
    clock.Lap("fixed_routines");
  }
  inFixedStep_ = false;
  deltaTime_ = frameDelta;
}

void Engine::StartNewComponents() {
  // Start runs once, on the first frame a component is enabled and active; others wait.
  const std::size_t count = pendingStart_.size();
  // Start may register more components, which can reallocate the list, hence the index. Those lie
  // past count and wait for the next frame.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = pendingStart_[i].Get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  // Components that are still disabled or inactive stay queued.
  std::erase_if(pendingStart_, [](const Weak<Component>& w) { return !w || w->started_; });
}

// Calls one hook on the components in its list as it stood at the start. Hooks may add or destroy
// components meanwhile: additions land past count, removals leave null slots, and iterating_ holds
// off compaction so that no index shifts under a walk, nested ones included.
template <class Hook>
void Engine::ForEachRunning(int hook, Hook call) {
  HookList& list = hooks_[hook];
  // Hooks 0, 1 and 2 give bits 1, 2 and 4, which must match the kUpdateHook, kLateUpdateHook and
  // kFixedUpdateHook values in Component.
  const unsigned char bit = static_cast<unsigned char>(1u << hook);
  ++iterating_;
  const std::size_t count = list.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    // Set by the base hook during an earlier walk, so an unused hook costs one call before its
    // component leaves the list.
    if (c->unusedHooks_ & bit) {
      DropFromHook(hook, *c);
      continue;
    }
    if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy_) call(*c);
  }
  --iterating_;
  CompactRegistry();
  CompactHooks();
}

// A new component joins all three hook lists, because only calling a hook shows whether it is
// overridden. The stored positions let it be removed later without a search.
void Engine::Register(Component& c) {
  c.registryIndex_ = registry_.size();
  registry_.push_back(&c);
  for (int h = 0; h < Component::kHookCount; ++h) {
    std::vector<Component*>& items = hooks_[h].items;
    c.hookIndex_[h] = static_cast<std::uint32_t>(items.size());
    items.push_back(&c);
  }
  pendingStart_.emplace_back(&c);
}

void Engine::Unregister(Component& c) {
  // A second call is harmless: the index was reset to -1, which is out of range.
  if (c.registryIndex_ >= registry_.size() || registry_[c.registryIndex_] != &c) return;
  registry_[c.registryIndex_] = nullptr;
  c.registryIndex_ = static_cast<std::size_t>(-1);
  ++registryHoles_;
  for (int h = 0; h < Component::kHookCount; ++h) DropFromHook(h, c);
  CompactRegistry();
  CompactHooks();
}

void Engine::DropFromHook(int hook, Component& c) {
  HookList& list = hooks_[hook];
  const std::uint32_t i = c.hookIndex_[hook];
  // ForEachRunning may have dropped the component from this list already.
  if (i == Component::kNoHookIndex) return;
  assert(i < list.items.size() && list.items[i] == &c);
  list.items[i] = nullptr;
  c.hookIndex_[hook] = Component::kNoHookIndex;
  ++list.holes;
}

void Engine::CompactRegistry() {
  // Compact only once holes are a real share of the list, and never mid-walk.
  if (iterating_ > 0 || registryHoles_ == 0 || registryHoles_ * 4 < registry_.size()) return;
  std::size_t out = 0;
  for (Component* c : registry_) {
    if (!c) continue;
    c->registryIndex_ = out;
    // out never passes the slot being read, so packing in place loses nothing and keeps the order
    // of registration.
    registry_[out++] = c;
  }
  registry_.resize(out);
  registryHoles_ = 0;
}

void Engine::CompactHooks() {
  if (iterating_ > 0) return;
  for (int h = 0; h < Component::kHookCount; ++h) {
    HookList& list = hooks_[h];
    // Waits until a quarter of the slots are holes: of 4096, 1023 holes are left alone and 1024
    // trigger the packing.
    if (list.holes == 0 || list.holes * 4 < list.items.size()) continue;
    std::size_t out = 0;
    for (Component* c : list.items) {
      if (!c) continue;
      c->hookIndex_[h] = static_cast<std::uint32_t>(out);
      list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = 0;
  }
}

// Keeps one flag per source and reports only changes of their combination: if App and Overlay both
// hold the pause, releasing one changes nothing for the hooks. The flags tested must cover every
// PauseSource value.
void Engine::SetPaused(bool paused, PauseSource source) {
  pausedBy_[static_cast<int>(source)] = paused;
  paused = pausedBy_[0] || pausedBy_[1] || pausedBy_[2] || pausedBy_[3];
  if (paused == paused_) return;
  paused_ = paused;
  ++iterating_;
  const std::size_t count = registry_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = registry_[i];
    // started_ is not checked, so a component still waiting for its Start is told as well.
    if (c && c->enabled_ && c->owner_->activeInHierarchy_) c->OnApplicationPause(paused);
  }
  --iterating_;
  CompactRegistry();
  for (EngineSystem* s : systems_) s->OnAppPause(paused);
}

void Engine::Quit() {
  for (EngineSystem* s : systems_) s->OnQuit();
}

std::shared_ptr<AsyncOperation> Engine::RequestLoad(const std::string& name) {
  pendingLoad_ = name;
  pendingLoadOp_ = std::make_shared<AsyncOperation>();
  return pendingLoadOp_;
}

void Engine::LoadSceneNow(const std::string& name) { SwapScene(name); }

// The old scene is torn down and its memory freed before the new one exists. The builder runs with
// active_ already replaced, and a name without a builder leaves an empty scene.
void Engine::SwapScene(const std::string& name) {
  FrameStats::Note("scene_load");
  active_->DestroyAll();
  graveyard_.clear();
  componentGraveyard_.clear();
  active_ = std::make_unique<Scene>(name);
  auto it = builders_.find(name);
  if (it != builders_.end()) it->second(*active_);
  if (Trace::Enabled()) TraceLine("scene_loaded").Add("name", name).Emit();
}

void Engine::ProcessDestroysAndLoads() {
  // Destroys may queue further destroys from OnDestroy; run until quiet.
  while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
    // Taken out of the member first, since an OnDestroy that defers another destroy appends to
    // that vector while this loop walks it.
    auto objects = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    for (auto& w : objects) DestroyNow(w.Get());
    auto components = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (auto& w : components) DestroyNow(w.Get());
  }
  graveyard_.clear();
  componentGraveyard_.clear();

  if (!pendingLoad_.empty()) {
    // Name and operation are taken before the swap, so a load requested by a hook or builder
    // during it is kept for the next pass.
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    auto op = std::move(pendingLoadOp_);
    SwapScene(name);
    if (op) {
      op->progress = 1.0f;
      op->isDone = true;
    }
  }
}

// Runs the end-of-life hooks, children before the object's own components, and frees nothing. The
// destroying_ flags are set before the hooks, so a DestroyNow on the same object or component from
// inside one returns at once.
void Engine::TearDown(GameObject& object) {
  object.destroying_ = true;
  for (std::size_t i = 0; i < object.children_.size(); ++i) TearDown(*object.children_[i]);
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroying_) continue;
    c.destroying_ = true;
    routines_.StopAll(c);
    if (c.awoken_) c.OnDestroy();
    Unregister(c);
  }
}

void Engine::DestroyNow(GameObject* object) {
  if (!object || !object->IsAlive() || object->destroying_) return;
  if (object->IsLive()) {
    // Deactivate first so the subtree sees OnDisable before OnDestroy.
    const bool wasActive = object->activeSelf_;
    // Cleared only for the refresh, then restored so that OnDestroy still reads the object's own
    // setting.
    object->activeSelf_ = false;
    object->RefreshActive(object->ParentActive());
    object->activeSelf_ = wasActive;
  }
  TearDown(*object);
  // Mark every handle dead before anyone can look again.
  struct Marker {
    static void Mark(GameObject& o) {
      for (auto& c : o.components_) c->MarkDestroyed();
      for (auto& child : o.children_) Mark(*child);
      o.MarkDestroyed();
    }
  };
  // Done after the whole teardown, so OnDestroy hooks still find the rest of the subtree alive.
  Marker::Mark(*object);
  std::unique_ptr<GameObject> owned;
  if (object->parent_) {
    owned = object->parent_->TakeChild(object);
  } else if (object->scene_) {
    owned = object->scene_->TakeRoot(object);
  }
  // Burying delays the delete until the graveyard is cleared, so a component that destroys its own
  // object in Update returns into memory that still exists.
  if (owned) Bury(std::move(owned));
}

void Engine::DestroyNow(Component* component) {
  if (!component || !component->IsAlive() || component->destroying_) return;
  GameObject& owner = *component->owner_;
  if (component->enableCalled_) owner.DisableComponent(*component);
  component->destroying_ = true;
  routines_.StopAll(*component);
  if (component->awoken_) component->OnDestroy();
  Unregister(*component);
  component->MarkDestroyed();
  auto& list = owner.components_;
  // Looked up only now, because OnDestroy may have changed the owner's list. The component is
  // buried before its emptied slot is erased, so it outlives a call made from its own method.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
  if (it != list.end()) {
    Bury(std::move(*it));
    list.erase(it);
  }
}

}  // namespace Quillmoor
