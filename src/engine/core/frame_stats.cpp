// Histograms of 0.1 ms steps up to 1 s (longer frames count in the last step; the maximum is
// kept exactly), the current frame's notes, and the report line.
#include "engine/core/frame_stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/trace.h"

namespace Quillmoor {
namespace {

constexpr double kStepMs = 0.1;
// Step 10000 takes everything from 1 s up, so the histogram's array needs kSteps + 1 entries.
constexpr int kSteps = 10000;
constexpr int kMaxNotes = 4;
constexpr int kMaxParts = 24;
// Parts shorter than this are left out of the worst frame's list.
constexpr double kPartShownMs = 0.5;

struct Histogram {
  std::array<std::uint32_t, kSteps + 1> count{};
  std::uint64_t frames = 0;
  double maxMs = 0.0;
  std::uint32_t over16 = 0, over25 = 0, over33 = 0, over50 = 0, over100 = 0;

  void Add(double ms) {
    // Truncation picks the step: 16.74 ms gives 167, the step from 16.7 to 16.8 ms.
    const int step = std::clamp(static_cast<int>(ms / kStepMs), 0, kSteps);
    ++count[static_cast<std::size_t>(step)];
    ++frames;
    maxMs = std::max(maxMs, ms);
    // The budgets are strict and nest: exactly 16.0 ms counts in none, while 60 ms counts in
    // over16, over25, over33 and over50.
    over16 += ms > 16.0;
    over25 += ms > 25.0;
    over33 += ms > 33.0;
    over50 += ms > 50.0;
    over100 += ms > 100.0;
  }
  // The middle of the step holding the p-th fraction of frames, never past the maximum.
  double Percentile(double p) const {
    if (frames == 0) return 0.0;
    // Rank of the wanted frame, counted from the shortest: with 50 frames and p = 0.95, ceil(47.5)
    // = 48, so the scan stops where the running count reaches 48.
    const std::uint64_t rank = static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(frames)));
    std::uint64_t seen = 0;
    for (int s = 0; s <= kSteps; ++s) {
      seen += count[static_cast<std::size_t>(s)];
      // A rank of 0 is raised to 1, or an empty first step would match. A lone 16.71 ms frame lies
      // in step 167, whose middle is 16.75, so the result is cut to 16.71.
      if (seen >= std::max<std::uint64_t>(rank, 1)) return std::min(maxMs, (s + 0.5) * kStepMs);
    }
    return maxMs;
  }
};

struct Part {
  const char* what = nullptr;
  double ms = 0.0;
};

// The histograms and the worst* fields cover all frames since the last report; notes, parts and
// fixedSteps cover only the frame being run, and AddFrame empties them.
struct State {
  State() {
    // Reserved up front, so text within these lengths needs no allocation while frames are being
    // timed.
    worstAt.reserve(256);
    worstParts.reserve(512);
    pendingAt.reserve(32);
  }
  bool enabled = false;
  Histogram whole, work;
  std::array<const char*, kMaxNotes> notes{};
  int noteCount = 0;
  // The longest frame of work: its frame number, scene and notes.
  std::uint64_t worstFrame = 0;
  std::string worstAt;
  std::array<Part, kMaxParts> parts{};
  int partCount = 0;
  int fixedSteps = 0;
  int worstFixedSteps = 0;
  std::string worstParts;
  std::string pendingAt;
  int pendingLevel = -1;
  int pendingFrames = 0;  // 0: none
};

State& S() {
  static State s;
  return s;
}

double Round(double ms) { return std::round(ms * 100.0) / 100.0; }

// Writes the line only when tracing is on and frames were recorded, but starts the counts over
// either way. `at` may view s.pendingAt, so the reset must leave that string alone. A negative
// level is left out of the line.
void Emit(std::string_view at, int level) {
  State& s = S();
  if (Trace::Enabled() && s.whole.frames > 0) {
    TraceLine line("frame_stats");
    line.Add("at", at);
    if (level >= 0) line.Add("level", level);
    line.Add("frames", static_cast<std::int64_t>(s.whole.frames));
    const auto add = [&line](const std::string& prefix, const Histogram& h) {
      line.Add(prefix + "p50_ms", Round(h.Percentile(0.50)))
          .Add(prefix + "p95_ms", Round(h.Percentile(0.95)))
          .Add(prefix + "p99_ms", Round(h.Percentile(0.99)))
          .Add(prefix + "max_ms", Round(h.maxMs));
    };
    add("", s.whole);
    line.Add("over_16ms", static_cast<std::int64_t>(s.whole.over16))
        .Add("over_33ms", static_cast<std::int64_t>(s.whole.over33))
        .Add("over_50ms", static_cast<std::int64_t>(s.whole.over50));
    add("work_", s.work);
    line.Add("work_over_16ms", static_cast<std::int64_t>(s.work.over16))
        .Add("work_over_25ms", static_cast<std::int64_t>(s.work.over25))
        .Add("work_over_50ms", static_cast<std::int64_t>(s.work.over50))
        .Add("work_over_100ms", static_cast<std::int64_t>(s.work.over100))
        .Add("worst_frame", static_cast<std::int64_t>(s.worstFrame))
        .Add("worst_at", s.worstAt)
        .Add("worst_fixed_steps", static_cast<std::int64_t>(s.worstFixedSteps))
        .Add("worst_parts", s.worstParts);
    line.Emit();
  }
  s.whole = Histogram{};
  s.work = Histogram{};
  s.worstFrame = 0;
  s.worstAt.clear();
  s.worstParts.clear();
  s.worstFixedSteps = 0;
}

// The frame's parts, longest first, as "render 12.3, fixed_steps 4.5".
void KeepWorstParts(State& s) {
  // Sorts the frame's own list in place, which is harmless because AddFrame empties it straight
  // afterwards.
  std::sort(s.parts.begin(), s.parts.begin() + s.partCount, [](const Part& a, const Part& b) { return a.ms > b.ms; });
  s.worstParts.clear();
  for (int i = 0; i < s.partCount; ++i) {
    const Part& part = s.parts[static_cast<std::size_t>(i)];
    // The list is sorted, so the first part below the limit ends it.
    if (part.ms < kPartShownMs) break;
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.1f", part.ms);
    if (!s.worstParts.empty()) s.worstParts += ", ";
    s.worstParts += part.what;
    s.worstParts += ms;
  }
}

}  // namespace

void FrameStats::Enable(bool on) { S().enabled = on; }
bool FrameStats::Enabled() { return S().enabled; }

void FrameStats::Note(const char* what) {
  State& s = S();
  if (!s.enabled) return;
  for (int i = 0; i < s.noteCount; ++i) {
    // Compares addresses, not text, so a literal noted repeatedly from one place is kept once.
    if (s.notes[static_cast<std::size_t>(i)] == what) return;
  }
  if (s.noteCount < kMaxNotes) s.notes[static_cast<std::size_t>(s.noteCount++)] = what;
}

void FrameStats::AddFrame(double wholeMs, double workMs) {
  State& s = S();
  if (!s.enabled) return;
  // Must come before work.Add, which raises maxMs to this frame's time and would make the
  // comparison fail. The first frame after a report is taken even if its work is 0 ms.
  if (s.work.frames == 0 || workMs > s.work.maxMs) {
    s.worstFrame = Engine::HasCurrent() ? Engine::Current().frameCount() : 0;
    s.worstAt.clear();
    if (Engine::HasCurrent()) s.worstAt += Engine::Current().activeScene().name();
    // In a scene named "Cave", notes a and b give "Cave: a, b" and no notes give "Cave: frame";
    // without an engine the prefix is dropped.
    if (s.noteCount == 0) s.worstAt += s.worstAt.empty() ? "frame" : ": frame";
    for (int i = 0; i < s.noteCount; ++i) {
      s.worstAt += i > 0 ? ", " : (s.worstAt.empty() ? "" : ": ");
      s.worstAt += s.notes[static_cast<std::size_t>(i)];
    }
    KeepWorstParts(s);
    s.worstFixedSteps = s.fixedSteps;
  }
  s.whole.Add(wholeMs);
  s.work.Add(workMs);
  s.noteCount = 0;
  s.partCount = 0;
  s.fixedSteps = 0;
  // Counts down after the frame is added, so ReportAfter with 2 frames reports at the end of the
  // second, with both included.
  if (s.pendingFrames > 0 && --s.pendingFrames == 0) Emit(s.pendingAt, s.pendingLevel);
}

void FrameStats::Report(std::string_view at) {
  State& s = S();
  if (!s.enabled) return;
  // The pending report takes the frames gathered so far and resets the counts, so the Emit after
  // it finds no frames and writes no second line.
  if (s.pendingFrames > 0) {
    s.pendingFrames = 0;
    Emit(s.pendingAt, s.pendingLevel);
  }
  Emit(at, -1);
}

void FrameStats::ReportAfter(std::string_view at, int level, int frames) {
  State& s = S();
  if (!s.enabled) return;
  // A report still waiting goes out early, under its own label, with the frames it has so far.
  if (s.pendingFrames > 0) Emit(s.pendingAt, s.pendingLevel);
  s.pendingFrames = 0;
  if (frames <= 0) {
    Emit(at, level);
    return;
  }
  // Copied, because the caller's text may be gone by the time the countdown ends.
  s.pendingAt.assign(at);
  s.pendingLevel = level;
  s.pendingFrames = frames;
}

void FrameStats::CountFixedStep() {
  State& s = S();
  if (s.enabled) ++s.fixedSteps;
}

void FrameStats::AddPart(const char* what, double ms) {
  State& s = S();
  if (!s.enabled) return;
  for (int i = 0; i < s.partCount; ++i) {
    Part& part = s.parts[static_cast<std::size_t>(i)];
    // Laps with the same literal add up within a frame: 2 ms and then 3 ms make one part of 5 ms.
    // Once kMaxParts parts exist, new ones are dropped but existing ones still grow.
    if (part.what == what) {
      part.ms += ms;
      return;
    }
  }
  if (s.partCount < kMaxParts) s.parts[static_cast<std::size_t>(s.partCount++)] = Part{what, ms};
}

// on_ is fixed for the clock's life, so Lap never subtracts a last_ that was not set, even if the
// reports are enabled in between.
FrameStats::PartClock::PartClock() : on_(S().enabled) {
  if (on_) last_ = std::chrono::steady_clock::now();
}

void FrameStats::PartClock::Lap(const char* what) {
  if (!on_) return;
  const auto now = std::chrono::steady_clock::now();
  AddPart(what, std::chrono::duration<double, std::milli>(now - last_).count());
  // Reuses the reading that closed this part, so no time falls between laps; the cost of AddPart
  // itself goes to the next part.
  last_ = now;
}

void FrameStats::PartClock::Skip() {
  if (on_) last_ = std::chrono::steady_clock::now();
}

}  // namespace Quillmoor
