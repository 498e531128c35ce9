// FrameClock: real time since the frame being run began, for work that can wait and should stay
// out of a frame that is already long. Marked by the engine at each frame's start; never feeds the
// game's clocks, so headless runs repeat exactly.
#pragma once

#include <chrono>

namespace Quillmoor::FrameClock {

void MarkStart();
std::chrono::steady_clock::duration SinceStart();

// Work that can wait for a lighter frame: not due in a frame whose work has already taken
// `after`, unless `atMost` frames in a row have put it off, so that it still comes while every
// frame is heavy (a burst of smashing on a slow phone).
class LighterFrameWait {
 public:
  constexpr LighterFrameWait(std::chrono::microseconds after, int atMost) : after_(after), atMost_(atMost) {}
  // Whether the work runs in this frame, `elapsed` into it; each call is one frame's chance.
  bool Due(std::chrono::steady_clock::duration elapsed) {
    if (elapsed >= after_ && putOff_ < atMost_) {
      ++putOff_;
      return false;
    }
    putOff_ = 0;
    return true;
  }

 private:
  std::chrono::microseconds after_;
  int atMost_;
  int putOff_ = 0;
};

}  // namespace Quillmoor::FrameClock
