// Debug log sink.
#include "engine/core/debug_log.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/trace.h"

namespace Quillmoor {

// Offers the line to two independent outputs, so both, one or neither may receive it.
void DebugLog(std::string_view line) {
  if (Trace::Enabled()) TraceLine("debug").Add("text", line).Emit();
  // Read on the first call only; later changes to the environment have no effect.
  static const bool echo = std::getenv("QUILLMOOR_DEBUG_LOG") != nullptr;
  if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace Quillmoor
