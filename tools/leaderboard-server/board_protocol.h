// The leaderboard's wire protocol, independent of any HTTP library: a raw request target in,
// a status and a body out. Relies only on a BoardStore.
//
//   GET /lb/{write code}/add-pipe/{name}/{score}   add the entry, or raise the name's score
//   GET /lb/{read code}/pipe                        one "name|score\n" line per entry, best first
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board_store.h"

namespace Quillmoor {

inline constexpr std::string_view kBoardPathPrefix = "/lb/";
inline constexpr std::size_t kMaxBoardNameBytes = 64;

struct BoardCodes {
  std::string write_code;
  std::string read_code;
};

struct BoardReply {
  int status = 200;
  std::string body;
};

// Answers one GET. `target` is the request target exactly as sent (still escaped; a query part is
// ignored). 404 outside the board's paths, 403 for a wrong code (checked before anything else about
// the request), 400 for a malformed request or a refused name or score, 500 when the store fails.
BoardReply HandleBoardRequest(std::string_view target, const BoardCodes& codes, BoardStore& store);

// "+" is a space and "%hh" (either letter case) one byte; every other byte stands for itself.
// Empty when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> DecodeNameSegment(std::string_view segment);

// A name the board can hold: 1 to 64 bytes, no "|" (the field separator) and no control byte
// (below 20 hex, or 7F), since either would break the line format readers rely on.
bool IsAcceptableName(std::string_view name);

// An optional "-" and decimal digits that fit a 64-bit integer; nothing else (no "+", spaces, points).
std::optional<std::int64_t> ParseScore(std::string_view segment);

// Compares a presented code with the real one in time that depends only on the real one's length.
bool CodeMatches(std::string_view presented, std::string_view expected);

}  // namespace Quillmoor
