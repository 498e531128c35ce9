// One engine frame with 2,000 updating components and 500 routines waiting on frames and
// seconds. Reports heap allocations per frame in steady state through a counting allocator.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/engine.h"


namespace Quillmoor {
namespace {

class Spinner : public Component {
 public:
  float angle = 0.0f;

 protected:
  void Update() override {
    // With frames of 1/60 s this adds 1.5 degrees, so each frame writes a changed rotation to the
    // transform.
    angle += 90.0f * Time::DeltaTime();
    transform().SetLocalEulerAngles({0.0f, angle, 0.0f});
  }
};

class Waiter : public Component {
 public:
  int ticks = 0;
  // The loop has no exit, so the routine stays live for the whole run and the timed frames pay for
  // resuming it, not for creating it.
  Routine CRFrames() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine CRSeconds(double every) {
    for (;;) {
      ++ticks;
      co_await Seconds{every};
    }
  }
};

void BM_EngineFrame(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.activeScene();
  for (int i = 0; i < 2000; ++i) {
    GameObject& parent = scene.CreateObject("ring");
    parent.AddChild("part").AddComponent<Spinner>();
  }
  GameObject& holder = scene.CreateObject("waiters");
  for (int i = 0; i < 500; ++i) {
    Waiter& w = holder.AddChild("w").AddComponent<Waiter>();
    if (i % 2 == 0) {
      w.StartRoutine(w.CRFrames());
    } else {
      // Odd values of i land here, so the waits run from 0.051 s (i = 1) to 0.549 s (i = 499) and
      // the wake-ups spread over many frames.
      w.StartRoutine(w.CRSeconds(0.05 + 0.001 * i));
    }
  }
  // The 120 frames are 2 s of game time, over three times the longest wait, so the timed routines
  // have gone round their loops before counting starts.
  for (int i = 0; i < 120; ++i) engine.RunFrame(1.0 / 60.0);  // warm: Start calls, pools

  const long before = bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    engine.RunFrame(1.0 / 60.0);
    ++frames;
  }
  const long allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
  state.counters["components"] = static_cast<double>(engine.liveComponentCount());
  state.counters["routines"] = static_cast<double>(engine.routines().LiveCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Quillmoor

BENCHMARK_MAIN();
