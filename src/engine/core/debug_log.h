// The engine's debug log: a line for developers, never shown to players. Goes to the trace (as
// "debug") when tracing, and to stderr when QUILLMOOR_DEBUG_LOG is set.
#pragma once

#include <string_view>

namespace Quillmoor {

void DebugLog(std::string_view line);

}  // namespace Quillmoor
