// The soak's counting allocator: a replaced global operator new/delete that keeps the number and
// the usable bytes of the blocks alive now, so a run can tell a steady heap from a growing one.
// Relies on glibc's malloc_usable_size (also answered under the address sanitizer).
#pragma once

#include <cstdint>

namespace Quillmoor::soak {

struct LiveHeap {
  std::int64_t blocks = 0;  // allocations minus frees
  std::int64_t bytes = 0;   // usable bytes of those blocks
};

LiveHeap CurrentLiveHeap();

}  // namespace Quillmoor::soak
