// The leaderboard's wire protocol, independent of any HTTP library: a raw request target in,
// a status and a body out. Relies only on a BoardStore.
//
//   GET /lb/{write code}/add-pipe/{name}/{score}   add the entry, or raise the name's score
//   GET /lb/{read code}/pipe                        one "name|score\n" line per entry, best first
//                                                   (the best few hundred or thousand only)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board_store.h"

namespace Quillmoor {

inline constexpr std::string_view kBoardPathPrefix = "/lb/";
inline constexpr std::size_t kMaxBoardNameBytes = 64;
// A read answers with at most this many of the best entries unless told otherwise: enough for the
// game's list of 100 and its name check, far below the 1 MiB the game accepts as a body.
inline constexpr std::size_t kDefaultBoardReadLimit = 1000;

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
// the request), 400 for a malformed request or a refused name or score (also one the store cannot
// hold), 503 when the store is unreachable, 500 when it fails. A read lists the best `read_limit`
// entries (at least 1).
BoardReply HandleBoardRequest(std::string_view target, const BoardCodes& codes, BoardStore& store,
                              std::size_t read_limit = kDefaultBoardReadLimit);

// True when `target` is a well-formed read with the right read code: HandleBoardRequest would answer
// it from ReadBest alone, so reads arriving together may share one answer.
bool IsBoardRead(std::string_view target, const BoardCodes& codes);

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
