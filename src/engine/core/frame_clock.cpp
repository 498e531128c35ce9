/*
 * Keeps one steady-clock time point that MarkStart resets and SinceStart measures from; before the
 * first mark it holds static initialisation time.
 */
#include "engine/core/frame_clock.h"

namespace Quillmoor::FrameClock {
namespace {
std::chrono::steady_clock::time_point g_frameStart = std::chrono::steady_clock::now();
}  // namespace

void MarkStart() { g_frameStart = std::chrono::steady_clock::now(); }
std::chrono::steady_clock::duration SinceStart() { return std::chrono::steady_clock::now() - g_frameStart; }

}  // namespace Quillmoor::FrameClock
