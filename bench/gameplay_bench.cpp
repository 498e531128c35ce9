// Play on a 200-ring level without rendering: the Ingame scene's start-up sequence, and one frame
// of play (ball, pools, pole, effects, physics) while the autoplay bot smashes its way down.
// Reports heap blocks per frame once the level is built, ours and Bullet's, through a counting
// allocator.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "builders/ingame_scene.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/preference_store.h"
#include "gameplay/ingame_manager.h"
#include "progression/preference_keys.h"


namespace Quillmoor {
namespace {

constexpr double kDt = 1.0 / 60.0;

StackConfiguration Block(StackType type, int rings, std::vector<StackPartIndex> deadly) {
  StackConfiguration s;
  s.stackType = type;
  s.minStackAmount = s.maxStackAmount = rings;
  s.angleUpdateAmount = 7;
  s.minCoinAmount = 1;
  s.maxCoinAmount = 4;
  s.normalPartColor = {0.9f, 0.8f, 0.4f, 1.0f};
  s.deadlyPartColor = {0.1f, 0.1f, 0.2f, 1.0f};
  s.listDeadlyPartIndex = std::make_shared<std::vector<StackPartIndex>>(std::move(deadly));
  return s;
}

// 200 rings in five blocks of every kind, a quarter to a third of each ring deadly.
LevelConfiguration TwoHundredRings() {
  using P = StackPartIndex;
  LevelConfiguration c;
  c.minLevel = 1;
  c.maxLevel = 2147483647;
  c.minTimeToCompleteLevel = c.maxTimeToCompleteLevel = 600;
  c.minRotateSpeed = 60.0f;
  c.maxRotateSpeed = 100.0f;
  c.minRotateTime = 3.0f;
  c.maxRotateTime = 6.0f;
  c.listStackConfiguration = {Block(StackType::STACK_6_PARTS, 40, {P::STACK_PART_0}),
                              Block(StackType::STACK_8_PARTS, 40, {P::STACK_PART_0, P::STACK_PART_4}),
                              Block(StackType::STACK_10_PARTS, 40, {P::STACK_PART_0, P::STACK_PART_5}),
                              Block(StackType::STACK_12_PARTS, 40, {P::STACK_PART_0, P::STACK_PART_1, P::STACK_PART_6}),
                              Block(StackType::STACK_16_PARTS, 40, {P::STACK_PART_0, P::STACK_PART_1, P::STACK_PART_8, P::STACK_PART_9})};
  return c;
}

// One engine with the game's systems that matter without a window: input, physics, preferences.
struct Game {
  PreferenceStore prefs;
  InputSystem input;
  Engine engine;
  std::unique_ptr<PhysicsWorld> world;

  explicit Game(bool autoplay, bool physics = true) {
    if (physics) {
      world = std::make_unique<PhysicsWorld>(engine);
      // As the game's start does, before any level: a world made by the level's first body plays slower.
      world->WarmUp();
    }
    engine.AddSystem(input);
    InputSystem::Reset();
    PreferenceStore::SetInstance(&prefs);
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    // The home screen makes the saved-level key before any level is played; without it the first completed
    // level would add the key (two heap blocks) in the middle of play.
    prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, 1);
    IngameSceneOptions options;
    options.levels = {TwoHundredRings()};
    options.autoplay = autoplay;
    RegisterIngameScene(engine, options);
    engine.RegisterScene("Empty", [](Scene&) {});
  }
  ~Game() { PreferenceStore::SetInstance(nullptr); }
  IngameState State() { return IngameManager::Instance()->IngameState(); }
};

// From loading the scene to the end of its first frame, in which the level is built (the old
// scene's teardown is not counted). Argument 0 leaves out the physics world, so the segments'
// bodies are not built: the difference is the cost of 2,000 hull bodies.
void BM_StartUp200Rings(benchmark::State& state) {
  Random::Seed(3);
  Game game(false, state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    game.engine.LoadSceneNow("Empty");
    state.ResumeTiming();
    game.engine.LoadSceneNow(kIngameSceneName);
    game.engine.RunFrame(kDt);
  }
  state.counters["rings"] = IngameManager::Instance()->TotalRings();
}
BENCHMARK(BM_StartUp200Rings)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Frames of play while the bot works down the tower; a finished level is built anew untimed.
void BM_PlayFrame200Rings(benchmark::State& state) {
  Random::Seed(5);
  Game game(true);
  long frames = 0, allocations = 0, framesAllocating = 0, colliding = 0, levels = 0;
  std::uint64_t bullet = 0;
  auto restart = [&] {
    game.engine.LoadSceneNow(kIngameSceneName);
    for (int i = 0; i < 30; ++i) game.engine.RunFrame(kDt);  // built, playing, effects pools warm
  };
  restart();
  for (auto _ : state) {
    if (game.State() != IngameState::Ingame_Playing) {
      state.PauseTiming();
      ++levels;
      restart();
      state.ResumeTiming();
    }
    const long before = bench::AllocationCount();
    const std::uint64_t bulletBefore = PhysicsWorld::BulletAllocationCount();
    game.engine.RunFrame(kDt);
    const long ours = bench::AllocationCount() - before;
    const std::uint64_t theirs = PhysicsWorld::BulletAllocationCount() - bulletBefore;
    allocations += ours;
    bullet += theirs;
    framesAllocating += ours > 0 || theirs > 0;
    colliding += static_cast<long>(game.world->collidingBodyCount());
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["bullet_allocs_per_frame"] = static_cast<double>(bullet) / static_cast<double>(frames);
  state.counters["frames_allocating"] = static_cast<double>(framesAllocating) / static_cast<double>(frames);
  state.counters["colliding_bodies"] = static_cast<double>(colliding) / static_cast<double>(frames);
  state.counters["frames_per_level"] = levels ? static_cast<double>(frames) / static_cast<double>(levels) : 0.0;
}
BENCHMARK(BM_PlayFrame200Rings)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Frames of play with the finger up: the ball bounces on the top ring of the turning tower (pool
// search, nearest segment, splash marks, pole, camera; nothing thrown, so physics sleeps).
void BM_BounceFrame200Rings(benchmark::State& state) {
  Random::Seed(9);
  Game game(false);
  game.engine.LoadSceneNow(kIngameSceneName);
  for (int i = 0; i < 240; ++i) game.engine.RunFrame(kDt);  // playing, splash pool warm
  const long before = bench::AllocationCount();
  const std::uint64_t bulletBefore = PhysicsWorld::BulletAllocationCount();
  long frames = 0;
  for (auto _ : state) {
    game.engine.RunFrame(kDt);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["bullet_allocs_per_frame"] =
      static_cast<double>(PhysicsWorld::BulletAllocationCount() - bulletBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_BounceFrame200Rings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Quillmoor

BENCHMARK_MAIN();
