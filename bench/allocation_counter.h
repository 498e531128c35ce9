// Heap allocations made by this process so far, counted by a replaced global operator new.
// Benchmarks read it before and after their timed loop to report allocations per frame.
#pragma once

namespace Quillmoor::bench {

long AllocationCount();

}  // namespace Quillmoor::bench
