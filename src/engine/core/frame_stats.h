// FrameStats: how long frames took, reported as "frame_stats" trace lines: the whole frame on the
// real clock (start to next start) and the game's own work in it (from the frame's start to handing
// the frame to the GPU, without the time a software rasteriser spends after that), as percentiles,
// the longest, counts over budgets, and what the longest frame of work was doing: its notes, and
// where its time went by the parts of the frame its loops time (`worst_parts`).
// Off unless a windowed or browser run enables it, so headless traces never change. Recording a
// frame allocates nothing: times go into fixed histograms of 0.1 ms steps.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace Quillmoor {

class FrameStats {
 public:
  static void Enable(bool on);
  static bool Enabled();
  // One finished frame: `wholeMs` on the real clock, `workMs` of it spent in the game's own work.
  static void AddFrame(double wholeMs, double workMs);
  // What the frame being run does besides the usual ("scene_load", "screenshot", "music_slice"...);
  // kept for the longest frame. `what` must outlive the program (a literal).
  static void Note(const char* what);
  // Reports the frames since the last report at once (`at`: "exit"), then starts over.
  static void Report(std::string_view at);
  // Reports after `frames` more frames, so the report takes in what follows the moment (a level's
  // end screen and its saving); a pending report is made first. `level` goes into the line.
  static void ReportAfter(std::string_view at, int level, int frames);
  // One fixed step run in the frame; the longest frame's count is reported (a long frame before it
  // leaves several to catch up on).
  static void CountFixedStep();
  // Adds `ms` to the part `what` (a literal) of the frame being run; a few parts a frame. A part
  // named "a.b" lies inside part "a" (the render's own pieces inside "render").
  static void AddPart(const char* what, double ms);

  // Times a frame's parts one after another: each Lap gives the time since the last one (or since
  // the clock was made) to its part. Reads no clock while the reports are off.
  class PartClock {
   public:
    PartClock();
    void Lap(const char* what);
    // Starts the next part here, giving the time since the last lap to none (another clock timed it).
    void Skip();

   private:
    bool on_;
    std::chrono::steady_clock::time_point last_;
  };
};

}  // namespace Quillmoor
