// Engine: owns the scenes, the component registry, the routines and the clocks, and runs one
// frame in the fixed order below. One engine is current at a time (tests make their own).
//
//  1 input   2 time   3 fixed steps (FixedUpdate, physics, fixed-step routines)
//  4 Start of new components   5 Update   6 frame routines and delayed calls   7 LateUpdate
//  8 render   9 end-of-frame routines   10 deferred destroys and scene loads
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace Quillmoor {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // Runs one frame after realDelta seconds of real time. While paused input is polled, the clocks
  // move and the frame is still drawn (an overlay may be up), but no game hook runs.
  void RunFrame(double realDelta);
  // How far one frame may move the game's clocks (Time::kMaxDeltaTime unless set): a frame after a
  // long one catches up at most this far, the fixed steps with it, and the game runs slower
  // instead while frames stay longer.
  void SetMaxFrameDelta(double seconds) { maxFrameDelta_ = seconds; }

  void AddSystem(EngineSystem& system) { systems_.push_back(&system); }
  // Puts `system` just before `before` in the frame order (at the end when `before` is not added).
  void InsertSystemBefore(EngineSystem& system, const EngineSystem& before);
  void RemoveSystem(EngineSystem& system);
  // The app is paused while any source holds it: the app in the background (or a script's
  // pause), a full-screen overlay such as an ad, or a screen that cannot be drawn (a lost GL
  // context). Hooks see one pause and one resume.
  // Display: the picture cannot be drawn; Orientation: a phone held sideways is asked to turn.
  enum class PauseSource { App, Overlay, Display, Orientation };
  void SetPaused(bool paused, PauseSource source = PauseSource::App);
  bool paused() const { return paused_; }
  // Tells systems the app is ending (storage saves, audio stops).
  void Quit();
  // Destroys every scene's objects (hooks run) while the systems they use still exist.
  void Shutdown();

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  void RegisterScene(const std::string& name, SceneBuilder build) { builders_[name] = std::move(build); }
  bool IsSceneRegistered(const std::string& name) const { return builders_.count(name) != 0; }
  // Replaces the active scene at the end of the frame (the last request wins).
  std::shared_ptr<AsyncOperation> RequestLoad(const std::string& name);
  // Replaces the active scene now; used to open the first scene.
  void LoadSceneNow(const std::string& name);

  RoutineScheduler& routines() { return routines_; }

  // Clock state read through Time.
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  std::uint64_t frameCount() const { return frame_; }
  int targetFrameRate = -1;
  std::int64_t localSecondsAtRealZero = 0;

  void DeferDestroy(GameObject* object) { pendingDestroyObjects_.emplace_back(object); }
  void DeferDestroy(Component* component) { pendingDestroyComponents_.emplace_back(component); }
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);

  // Registry hooks used by GameObject.
  void Register(Component& c);
  void Unregister(Component& c);
  void Bury(std::unique_ptr<GameObject> object) { graveyard_.push_back(std::move(object)); }
  void Bury(std::unique_ptr<Component> component) { componentGraveyard_.push_back(std::move(component)); }

  std::size_t liveComponentCount() const { return registry_.size() - registryHoles_; }

 private:
  void RunFixedSteps();
  void StartNewComponents();
  // Components that may use one per-frame hook, in order of registration; a component leaves
  // the list once its base hook has run (it does not use the hook).
  struct HookList {
    std::vector<Component*> items;
    std::size_t holes = 0;
  };
  template <class Hook>
  void ForEachRunning(int hook, Hook call);
  void ProcessDestroysAndLoads();
  void CompactRegistry();
  void DropFromHook(int hook, Component& c);
  void CompactHooks();
  void SwapScene(const std::string& name);
  void TearDown(GameObject& object);

  RoutineScheduler routines_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::map<std::string, SceneBuilder> builders_;
  std::string pendingLoad_;
  std::shared_ptr<AsyncOperation> pendingLoadOp_;

  std::vector<EngineSystem*> systems_;
  std::vector<Component*> registry_;
  std::size_t registryHoles_ = 0;
  HookList hooks_[Component::kHookCount];  // Update, LateUpdate, FixedUpdate
  int iterating_ = 0;
  std::vector<Weak<Component>> pendingStart_;
  std::vector<Weak<GameObject>> pendingDestroyObjects_;
  std::vector<Weak<Component>> pendingDestroyComponents_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;

  bool paused_ = false;
  bool pausedBy_[4] = {};  // by PauseSource
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double gameTime_ = 0.0;
  double realTime_ = 0.0;
  double lastUpdateRealTime_ = 0.0;
  double maxFrameDelta_ = Time::kMaxDeltaTime;
  double fixedAccumulator_ = 0.0;
  std::uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace Quillmoor
