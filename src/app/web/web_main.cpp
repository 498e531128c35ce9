// The browser's entry point: loads the kept data folder from IndexedDB, then starts the game and
// hands its frames to the browser's animation-frame loop. Start-up failures are shown on the page.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/web/web_game.h"
#include "engine/core/frame_clock.h"
#include "engine/core/frame_stats.h"
#include "engine/core/spare_time.h"
#include "engine/ui/icons.h"
#include "platform/web/web_png_writer.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_trace.h"

namespace {

std::unique_ptr<Quillmoor::WebGame> g_game;

// clang-format off
EM_JS(char*, qm_page_query, (), {
  const q = window.location.search || "";
  const n = lengthBytesUTF8(q) + 1;
  const p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});

EM_JS(void, qm_page_failed, (const char* why), {
  const text = UTF8ToString(why);
  console.error('quillmoor: ' + text);
  if (Module.qmShowError) Module.qmShowError(text);
});
// The page's own measurements: start to first drawn frame (ms since navigation began), and the
// time each frame spends in the game (update and GL submission; the browser draws after it).
EM_JS(void, qm_count_frame, (double ms), {
  if (!Module.qmFrameStats) {
    Module.qmFirstFrameMs = performance.now();
    Module.qmFrameStats = { frames: 0, totalMs: 0, maxMs: 0 };
  }
  const s = Module.qmFrameStats;
  s.frames++;
  s.totalMs += ms;
  s.maxMs = Math.max(s.maxMs, ms);
});
// clang-format on

// The game's work in a frame is all of it here: WebGL calls return at once and the browser draws
// after the callback. A frame's whole time is known at the next one's start.
double g_lastStart = -1.0;
double g_lastWork = 0.0;

// No worker paints the icons ahead here: a band of rows a call (a few milliseconds) from the second
// frame on, and as many as fit in a few frames' time while the loading view waits for the download,
// so Home and the views shown later do not wait for their pictures. In play a frame whose own work
// has already taken 22 ms leaves its band to a later one, eight frames in a row at most: a burst of
// smashing is heavy for a second or two, and the bands must still come. The start's steps wait for
// the bands, so its frames never put them off.
bool g_iconsToPaint = true;
Quillmoor::FrameClock::LighterFrameWait g_iconBandWait{std::chrono::microseconds(22000), 8};

std::chrono::steady_clock::duration SinceFrameStart(double startMs) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(emscripten_get_now() - startMs));
}
// The start's frames (the loading view, through the frame that opened the first scene) get a
// report of their own, so a level's figures are the level's.
bool g_reportStart = false;
constexpr double kWaitingPaintMs = 40.0;

// Work that can wait (the sound built in slices) gets what the frame left of this, within
// [floor, cap]: a heavy frame stays under a phone's 50 ms with room for one slice running past
// (up to 4 ms at a slow phone's pace) and the trace's lines, and the floor keeps the music coming
// on a slow phone whose every frame is heavy.
constexpr double kSpareTimeUntilMs = 32.0;
constexpr double kSpareTimeFloorMs = 1.0;
constexpr double kSpareTimeCapMs = 6.0;

void RunFrame(void*) {
  const double start = emscripten_get_now();
  const bool first = g_lastStart < 0.0;
  if (!first) Quillmoor::FrameStats::AddFrame(start - g_lastStart, g_lastWork);
  if (g_reportStart) {
    g_reportStart = false;
    Quillmoor::FrameStats::Report("start");
  }
  const bool wasStarted = g_game->started();
  if (!g_game->Frame(start / 1000.0)) {
    Quillmoor::FlushWebTrace();
    emscripten_cancel_main_loop();
    qm_page_failed(g_game->startError().c_str());
    return;
  }
  // The frame that opened the first scene has drawn it too.
  if (!wasStarted && g_game->started()) {
    EM_ASM({
      performance.mark('qm-first-scene-drawn');
      if (Module.qmStarted) Module.qmStarted();
    });
    Quillmoor::WarmUpWebScreenCapture();
    g_reportStart = true;
  }
  Quillmoor::FrameStats::PartClock clock;
  if (!first && g_iconsToPaint && (!g_game->started() || g_iconBandWait.Due(SinceFrameStart(start)))) {
    Quillmoor::FrameStats::Note("icon_paint");
    g_iconsToPaint = Quillmoor::PaintNextIcon();
    while (g_iconsToPaint && g_game->WaitingForContent() && emscripten_get_now() - start < kWaitingPaintMs) {
      g_iconsToPaint = Quillmoor::PaintNextIcon();
    }
    clock.Lap("icon_paint");
  }
  // Not in the first frame: the loading view goes on screen before any work that can wait.
  if (!first) {
    const double spare = kSpareTimeUntilMs - (emscripten_get_now() - start);
    Quillmoor::SpareTime::Run(std::clamp(spare, kSpareTimeFloorMs, kSpareTimeCapMs) / 1000.0);
    clock.Lap("spare_time");
  }
  // Counted in the frame's work, as the lines one at a time were.
  Quillmoor::FlushWebTrace();
  clock.Lap("trace_flush");
  g_lastWork = emscripten_get_now() - start;
  g_lastStart = start;
  qm_count_frame(g_lastWork);
}

void BackgroundTick(void*) {
  if (g_game) g_game->BackgroundTick(emscripten_get_now() / 1000.0);
  Quillmoor::FlushWebTrace();
}

void StartGame(bool /*dataKept*/) {
  // Marks on the page's timeline for start-up measurements (tests/web/phone_profile.mjs).
  EM_ASM(performance.mark('qm-kept-data-read'));
  char* query = qm_page_query();
  const Quillmoor::WebGameOptions options = Quillmoor::ParseWebGameOptions(query);
  std::free(query);
  std::string error;
  g_game = Quillmoor::WebGame::Start(options, error);
  Quillmoor::FlushWebTrace();
  if (!g_game) {
    qm_page_failed(error.c_str());
    return;
  }
  Quillmoor::FrameStats::Enable(true);
  Quillmoor::SpareTime::SetDriven(true);
  emscripten_set_main_loop_arg(RunFrame, nullptr, 0, false);
  emscripten_set_interval(BackgroundTick, Quillmoor::WebGame::kBackgroundTickSeconds * 1000.0, nullptr);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const float* qm_web_find_element(const char* name) {
  static float at[2];
  if (!g_game) return nullptr;
  const std::optional<glm::vec2> css = g_game->FindElementOnPage(name);
  if (!css) return nullptr;
  at[0] = css->x;
  at[1] = css->y;
  return at;
}

// The page is going away (closed, reloaded or navigated): the frame report of the run so far.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_page_exit() {
  Quillmoor::FrameStats::Report("exit");
  Quillmoor::FlushWebTrace();
}

int main() {
  Quillmoor::WebStorage::Load(StartGame);
  return 0;
}
