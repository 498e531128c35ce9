// FrameStats: how long frames took, reported as "frame_stats" trace lines: the whole frame on the
// real clock (start to next start) and the game's own work in it (from the frame's start to handing
// the frame to the GPU, without the time a software rasteriser spends after that), as percentiles,
// the longest, counts over budgets, and what the longest frame of work was doing.
// Off unless a windowed or browser run enables it, so headless traces never change. Recording a
// frame allocates nothing: times go into fixed histograms of 0.1 ms steps.
#pragma once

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
};

}  // namespace Quillmoor
