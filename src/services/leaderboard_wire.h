// The leaderboard service's wire format: name escaping for the write address, and the read
// body ("name|score" lines). Pure functions: the body is untrusted text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "services/leaderboard_params.h"

namespace Quillmoor {

// Space as "+", bytes below 0x20, above 0x7E and the reserved marks as "%hh" (lower case).
std::string EscapeLeaderboardName(std::string_view name);

// What the client takes from any board, however the server answers: a board holds names of a
// few dozen bytes, so a longer name is cut, a much longer line is dropped, and past the cap of
// lines the rest of the body is not read.
inline constexpr std::size_t kMaxBoardNameBytes = 64;
inline constexpr std::size_t kMaxBoardLineBytes = 4096;
inline constexpr std::size_t kMaxBoardLines = 10000;

// The non-empty lines of a read body, split at '\n' only (a '\r' stays in the last field); lines
// over kMaxBoardLineBytes are dropped, and at most kMaxBoardLines are returned.
std::vector<std::string_view> SplitBoardLines(std::string_view body);
// Field 1 of a line: everything before the first '|', cut to kMaxBoardNameBytes without splitting
// a UTF-8 character.
std::string_view BoardLineName(std::string_view line);

// Entries of a read body (its lines as SplitBoardLines gives them, names as BoardLineName). A line
// whose second field is not a whole number is skipped; a number beyond the integer range is kept
// at the nearest representable level.
std::vector<LeaderboardParams> ParseBoard(std::string_view body);
// Best first; maxUserAmount below 1 keeps all.
void SortAndTrimBoard(std::vector<LeaderboardParams>& entries, int maxUserAmount);

}  // namespace Quillmoor
