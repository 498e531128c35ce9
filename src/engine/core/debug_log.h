// The engine's debug log: a line for developers, never shown to players. Goes to the trace (as
// "debug") when tracing, and to stderr when QUILLMOOR_DEBUG_LOG is set. Lines often carry outside
// text (names from the leaderboard), so on stderr every control byte (C0, DEL, C1), every byte that
// is not valid UTF-8 and the backslash are written as \xHH: nothing reaches the terminal as an
// escape sequence.
#pragma once

#include <string>
#include <string_view>

namespace Quillmoor {

void DebugLog(std::string_view line);

// `line` as DebugLog prints it to stderr.
std::string EscapeControlBytes(std::string_view line);

}  // namespace Quillmoor
