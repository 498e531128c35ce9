// FrameClock: real time since the frame being run began, for work that can wait and should stay
// out of a frame that is already long. Marked by the engine at each frame's start; never feeds the
// game's clocks, so headless runs repeat exactly.
#pragma once

#include <chrono>

namespace Quillmoor::FrameClock {

void MarkStart();
std::chrono::steady_clock::duration SinceStart();

}  // namespace Quillmoor::FrameClock
