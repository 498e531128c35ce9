// The trace on the page's console, a frame's lines at a time: each console message costs the
// page a few milliseconds at a phone's pace (more with DevTools attached), and a level's end
// writes dozens of lines in one frame.
#pragma once

#include <cstdio>

namespace Quillmoor {

// A stream for Trace that keeps its lines until FlushWebTrace; null if one cannot be made.
std::FILE* OpenWebTraceStream();
// Writes the lines kept so far as one console message (lines apart by newlines).
void FlushWebTrace();

}  // namespace Quillmoor
