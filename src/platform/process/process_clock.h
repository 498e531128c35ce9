// How long this process has been running, for the start-up figure (time to the first drawn frame).
// Linux: the kernel's record of the process start in /proc/self/stat; elsewhere only the main-entry clock.
#pragma once

#include <optional>

namespace Quillmoor {

// Call first thing in main(); MillisecondsSinceMainEntry counts from here.
void MarkMainEntry();
// Milliseconds since main() called MarkMainEntry; empty if it never did.
std::optional<double> MillisecondsSinceMainEntry();
// Milliseconds since the kernel started this process (before the dynamic loader and static
// constructors ran). The kernel keeps the start in clock ticks (10 ms) rounded down, so the figure is
// never short and at most one tick long. Empty where the start time cannot be read.
std::optional<double> MillisecondsSinceProcessStart();

}  // namespace Quillmoor
