// The render step on the benchmark tower: 150 rings of 12 segments (15 of them deadly), pole,
// platform, ball, 200 live particles and 10 splash marks at 540x960, drawn by Mesa llvmpipe
// offscreen (EGL surfaceless). Reports the engine's CPU side (walk, cull, batch, upload and
// draw submission), the whole frame with llvmpipe's drawing finished, draw calls and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/engine.h"
#include "engine/render/gl/egl_offscreen.h"
#include "engine/render/gl/gl_render_system.h"
#include "meshes/tower_showcase.h"


namespace Quillmoor {
namespace {

constexpr int kWidth = 540, kHeight = 960;

OffscreenGlContext& Context() {
  static auto ctx = [] {
    auto r = OffscreenGlContext::Create(kWidth, kHeight);
    if (!r.context) {
      std::fprintf(stderr, "render_bench: %s\n", r.error.c_str());
      std::exit(1);
    }
    std::fprintf(stderr, "render_bench: %s\n", r.context->RendererName().c_str());
    return std::move(r.context);
  }();
  return *ctx;
}

struct BenchTower {
  Engine engine;
  std::unique_ptr<RenderSystem> render;

  explicit BenchTower(bool withGl) {
    if (withGl) {
      RenderTarget t{kWidth, kHeight, {0, 0, kWidth, kHeight}, Context().framebuffer()};
      auto r = CreateGlRenderSystem(t);
      if (!r.system) {
        std::fprintf(stderr, "render_bench: %s\n", r.error.c_str());
        std::exit(1);
      }
      render = std::move(r.system);
    } else {
      render = CreateNullRenderSystem(kWidth, kHeight);
    }
    engine.AddSystem(*render);
    TowerShowcaseOptions o;
    o.rings = 150;
    o.partsPerRing = 12;
    o.ringsPerBlock = 15;
    o.deadlyPerRing = -1;
    o.totalDeadly = 15;
    o.coinsEvery = 0;
    o.splashMarks = 10;
    o.liveParticles = 200;
    o.animate = true;  // the pole turns every frame, so every ring's matrices change
    BuildTowerShowcase(engine.activeScene(), o);
    for (int i = 0; i < 120; ++i) Frame();  // particles reach their steady count; buffers warm
  }
  ~BenchTower() { engine.RemoveSystem(*render); }
  void Frame() {
    engine.RunFrame(1.0 / 60.0);
    if (render->hasBackend()) Context().Finish();
  }
};

void Report(benchmark::State& state, const RenderSystem& r, long allocations) {
  const RenderStats& s = r.stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["visible"] = s.visible;
  state.counters["culled"] = s.culled;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The engine's side of rendering alone: scene walk, culling, batching, instance and uniform
// upload and draw submission, without waiting for llvmpipe to rasterise.
void BM_RenderStepEngineSide(benchmark::State& state) {
  BenchTower tower(true);
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::AllocationCount();
    tower.render->Render();
    allocations += bench::AllocationCount() - before;
    state.PauseTiming();
    Context().Finish();  // llvmpipe's drawing is not the engine's time
    state.ResumeTiming();
  }
  Report(state, *tower.render, allocations);
}
BENCHMARK(BM_RenderStepEngineSide)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same walk, cull and batch without a backend (what headless runs pay).
void BM_RenderStepNull(benchmark::State& state) {
  BenchTower tower(false);
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::AllocationCount();
    tower.render->Render();
    allocations += bench::AllocationCount() - before;
  }
  Report(state, *tower.render, allocations);
}
BENCHMARK(BM_RenderStepNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole frame: updates (pole turning, ball bouncing, particles), render, and llvmpipe
// finishing the picture (glFinish).
void BM_WholeFrameWithLlvmpipe(benchmark::State& state) {
  BenchTower tower(true);
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::AllocationCount();
    tower.Frame();
    allocations += bench::AllocationCount() - before;
  }
  Report(state, *tower.render, allocations);
}
BENCHMARK(BM_WholeFrameWithLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Quillmoor

BENCHMARK_MAIN();
