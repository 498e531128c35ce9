// Fuzzes the leaderboard name check on whatever the input field can hold (any bytes, also broken
// UTF-8). An accepted name is valid UTF-8 of at most 64 bytes without a bar or a control byte; its
// trimmed form is what the pattern's own white space leaves at the ends, and it survives the trip to
// the board (escaped in the write address, one "name|level" line in the read body). The byte cut
// keeps a prefix on a character boundary. Relies on the view's checks, the wire format, TextPattern.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "platform/regex/text_pattern.h"
#include "services/leaderboard_wire.h"
#include "ui/leaderboard_view_controller.h"

namespace {

using Quillmoor::LeaderboardViewController;
using Quillmoor::TextPattern;
using Quillmoor::fuzz::Require;

// TextPattern refuses broken UTF-8, so a pattern that takes any text tells whether text is valid.
bool ValidUtf8(std::string_view s) {
  static const TextPattern any("(?s)^.*$");
  return any.MatchesWhole(s);
}

bool AllWhiteSpace(std::string_view s) {
  static const TextPattern space("^\\s*$");
  return space.MatchesWhole(s);
}

bool EndsWithoutWhiteSpace(std::string_view s) {
  static const TextPattern ends("(?s)^(\\S(.*\\S)?)?$");
  return ends.MatchesWhole(s);
}

int Hex(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// The server's reading of an escaped name: "+" is a space, "%hh" a byte.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  constexpr std::size_t kMax = LeaderboardViewController::kMaxUsernameBytes;

  const std::string cut = LeaderboardViewController::LimitUsernameBytes(typed);
  Require(cut.size() <= kMax && typed.substr(0, cut.size()) == cut, "the byte cut keeps a prefix of at most 64 bytes", cut);
  Require(typed.size() > kMax || cut == typed, "a short text is kept whole");
  Require(LeaderboardViewController::LimitUsernameBytes(cut) == cut, "cutting twice changes nothing");
  Require(!ValidUtf8(typed) || ValidUtf8(cut), "the cut falls on a character boundary", cut);

  const std::string trimmed = LeaderboardViewController::TrimUsername(typed);
  Require(LeaderboardViewController::TrimUsername(trimmed) == trimmed, "trimming twice changes nothing", trimmed);
  if (ValidUtf8(typed)) {
    const std::size_t at = trimmed.empty() ? 0 : typed.find(trimmed);
    Require(at != std::string_view::npos, "the trimmed name is part of the text", trimmed);
    Require(EndsWithoutWhiteSpace(trimmed), "no white space (as the pattern counts it) is left at the ends", trimmed);
    Require(AllWhiteSpace(typed.substr(0, at)) && AllWhiteSpace(typed.substr(at + trimmed.size())),
            "only white space (as the pattern counts it) is trimmed", typed);
  }

  if (!LeaderboardViewController::IsAcceptableUsername(typed)) return 0;
  Require(typed.size() <= kMax && ValidUtf8(typed), "an accepted name is valid UTF-8 of at most 64 bytes", typed);
  for (char ch : typed) {
    const auto byte = static_cast<unsigned char>(ch);
    Require(byte != '|' && byte >= 0x20 && byte != 0x7F, "an accepted name has no bar and no control byte", typed);
  }
  Require(!trimmed.empty() && typed.substr(0, trimmed.size()) == trimmed, "an accepted name keeps its start when trimmed",
          trimmed);

  const std::string escaped = Quillmoor::EscapeLeaderboardName(trimmed);
  Require(escaped.find_first_of("/|?# ") == std::string::npos, "the write address carries the name as one path part",
          escaped);
  Require(Unescape(escaped) == trimmed, "the server reads back the name that was sent", escaped);
  const auto board = Quillmoor::ParseBoard(trimmed + "|12\n");
  Require(board.size() == 1 && board[0].Username() == trimmed && board[0].Level() == 12,
          "the board's line gives back the name and its level", trimmed);
  return 0;
}
