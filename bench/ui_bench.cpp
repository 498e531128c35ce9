// UI cost per frame for a screen of 200 elements, 60 of them texts: layout, painting into the
// shape list, and tessellation into the renderer's UI triangles (the vertex building). Variants:
// a still screen, and one where 50 elements move and scale and 10 counters change every frame,
// as the views' animations and coin texts do; and that one with its counters fitted to boxes too
// narrow for them (each change lays the text out again at shrinking sizes, as a ten-digit balance
// does). Reports heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/engine.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#if __has_include("engine/ui/render_bridge/ui_tessellator.h") && defined(QUILLMOOR_BENCH_TESSELLATE)
#include "engine/ui/render_bridge/ui_tessellator.h"
#endif


namespace Quillmoor {
namespace {

struct Screen {
  std::vector<RectTransform*> moving;
  std::vector<Text*> counters;
  int base = 0;  // counted from here: seven digits where the counters are fitted
};

// 20 panels of 7 elements (panel, gauge, radial timer, icon, badge, title, counter), 20
// buttons with a label, 20 separators: 200 elements, 60 of them texts.
Screen Build(Scene& scene, bool fitCounters) {
  Screen s;
  s.base = fitCounters ? 1000000 : 0;
  Canvas& canvas = CreateCanvas(scene, "Canvas", 0, false);
  GameObject& root = canvas.gameObject();
  int elements = 0;
  for (int p = 0; p < 20; ++p) {
    const float x = -400.0f + static_cast<float>(p % 4) * 270.0f, y = 800.0f - static_cast<float>(p / 4) * 330.0f;
    Image& panel = AddImage(root, "Panel", UiPlace::At({x, y}, {250, 300}), {0.2f, 0.2f, 0.3f, 0.9f}, ImageShape::RoundedRect);
    GameObject& g = panel.gameObject();
    Image& gauge = AddImage(g, "Gauge", UiPlace::At({0, 100}, {200, 30}), {0.2f, 0.8f, 0.3f, 1}, ImageShape::RoundedRect);
    gauge.fillMethod = UiFillMethod::Horizontal;
    gauge.SetFillAmount(0.6f);
    Image& timer = AddImage(g, "Timer", UiPlace::At({-60, 20}, {80, 80}), {1, 0.3f, 0.3f, 1}, ImageShape::Ellipse);
    timer.outlineWidth = 10.0f;
    timer.fillMethod = UiFillMethod::Radial360;
    timer.SetFillAmount(0.4f);
    AddIcon(g, "Icon", UiPlace::At({60, 20}, {80, 80}), static_cast<Icon>(p % kIconCount));
    AddImage(g, "Badge", UiPlace::At({100, 130}, {30, 30}), {1, 0.2f, 0.2f, 1}, ImageShape::Ellipse);
    AddText(g, "Title", UiPlace::At({0, -50}, {230, 40}), "Daily reward", 30.0f);
    Text& count = AddText(g, "Count", UiPlace::At({0, -100}, {fitCounters ? 90.0f : 230.0f, 40}), "0", 34.0f);
    count.bestFit = fitCounters;
    AddImage(root, "Separator", UiPlace::At({x, y - 160}, {250, 4}), {1, 1, 1, 0.3f});
    elements += 8;
    if (p < 10) s.counters.push_back(&count);
    s.moving.push_back(panel.GetComponent<RectTransform>());
    s.moving.push_back(gauge.GetComponent<RectTransform>());
  }
  for (int b = 0; b < 20; ++b) {
    Button& button = AddButton(root, "Button", UiPlace::At({-450.0f + static_cast<float>(b % 10) * 100.0f, -900.0f + static_cast<float>(b / 10) * 90.0f}, {90, 80}),
                               {0.3f, 0.6f, 1.0f, 1}, "OK", 30.0f);
    if (b < 10) s.moving.push_back(button.GetComponent<RectTransform>());
    elements += 2;  // the button (image and button), its label
  }
  assert(elements == 200);
  (void)elements;
  return s;
}

void Animate(Screen& s, int frame) {
  const float t = static_cast<float>(frame) * 0.016f;
  for (std::size_t i = 0; i < s.moving.size(); ++i) {
    RectTransform& rt = *s.moving[i];
    rt.SetAnchoredPosition(rt.anchoredPosition() + glm::vec2(std::sin(t + static_cast<float>(i)) * 0.5f, 0.0f));
    const float k = 0.9f + 0.1f * std::sin(t * 3.0f);
    rt.SetLocalScale({k, k, 0.0f});
  }
  char buffer[16];
  for (std::size_t i = 0; i < s.counters.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%d", s.base + frame * 7 + static_cast<int>(i));
    s.counters[i]->SetText(buffer);
  }
}

void RunUiFrames(benchmark::State& state, bool animate, bool tessellate, bool fitCounters = false) {
  Engine engine;
  UiSystemOptions options;
  options.readInput = false;
  UiSystem ui(options);
  Screen screen = Build(engine.activeScene(), fitCounters);
  UiShapeList shapes;
#ifdef QUILLMOOR_BENCH_TESSELLATE
  UiDrawList triangles;
#endif
  int frame = 0;
  auto one = [&] {
    if (animate) Animate(screen, frame);
    ++frame;
    ui.BuildShapes({1080, 1920}, shapes);
#ifdef QUILLMOOR_BENCH_TESSELLATE
    if (tessellate) TessellateUi(shapes, {}, triangles);
#endif
  };
  for (int i = 0; i < 120; ++i) one();  // warm: glyphs baked, buffers grown
  const long before = bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    one();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["nodes"] = static_cast<double>(ui.frame().nodes.size());
  state.counters["quads"] = static_cast<double>(shapes.quads.size());
#ifdef QUILLMOOR_BENCH_TESSELLATE
  state.counters["vertices"] = static_cast<double>(triangles.vertices.size());
  state.counters["draw_calls"] = static_cast<double>(triangles.commands.size());
#endif
  (void)tessellate;
}

void BM_UiStillScreen(benchmark::State& state) { RunUiFrames(state, false, true); }
void BM_UiAnimatedScreen(benchmark::State& state) { RunUiFrames(state, true, true); }
void BM_UiAnimatedLayoutAndPaintOnly(benchmark::State& state) { RunUiFrames(state, true, false); }
void BM_UiAnimatedScreenFittedCounters(benchmark::State& state) { RunUiFrames(state, true, true, true); }
BENCHMARK(BM_UiStillScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiAnimatedScreenFittedCounters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiAnimatedScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiAnimatedLayoutAndPaintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Quillmoor

BENCHMARK_MAIN();
