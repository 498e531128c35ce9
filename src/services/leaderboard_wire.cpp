// Escaping and parsing of the leaderboard wire format.
#include "services/leaderboard_wire.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Quillmoor {
namespace {

// Turns player names into address-ready text and read bodies into board entries. ParseBoard takes
// its lines from SplitBoardLines, cuts each name with BoardLineName and reads the second field
// with ParseLevel; SortAndTrimBoard is a separate step on the finished list. Lines and names are
// views into the body, which must outlive them, until ParseBoard copies the name into its entry.
bool IsReserved(unsigned char c) {
  static constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Decimal integer with optional surrounding white space and sign; clamps beyond the int range.
bool ParseLevel(std::string_view s, int& out) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // Digits stop being added once value passes 2147483648, so a very long number cannot overflow
    // 64 bits; the loop still runs on to reject a later non-digit.
    if (value <= static_cast<std::int64_t>(INT_MAX) + 1) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  out = static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
  return true;
}

}  // namespace

std::string EscapeLeaderboardName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(name.size() * 3);
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // A plus sign in the name is itself reserved, so "a+b c" becomes "a%2bb+c" and the space stays
    // distinct from it.
    if (c == ' ') {
      out += '+';
    } else if (c < 0x20 || c > 0x7E || IsReserved(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::vector<std::string_view> SplitBoardLines(std::string_view body) {
  std::vector<std::string_view> lines;
  while (!body.empty() && lines.size() < kMaxBoardLines) {
    const std::size_t nl = body.find('\n');
    const std::string_view line = body.substr(0, nl);
    // Empty and overlong lines do not count towards the kMaxBoardLines cap.
    if (!line.empty() && line.size() <= kMaxBoardLineBytes) lines.push_back(line);
    if (nl == std::string_view::npos) break;
    body.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view BoardLineName(std::string_view line) {
  std::string_view name = line.substr(0, line.find('|'));
  if (name.size() <= kMaxBoardNameBytes) return name;
  // With a two-byte character at bytes 63 and 64, name[64] is a continuation byte, so the cut
  // moves to 63 and drops the whole character.
  std::size_t cut = kMaxBoardNameBytes;
  // Back off continuation bytes so the cut falls between characters.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

std::vector<LeaderboardParams> ParseBoard(std::string_view body) {
  std::vector<LeaderboardParams> entries;
  for (std::string_view line : SplitBoardLines(body)) {
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) continue;  // no second field
    std::string_view rest = line.substr(bar + 1);
    const std::string_view score = rest.substr(0, rest.find('|'));
    int level = 0;
    // ParseLevel trims white space, so "Ann|12\r" still gives level 12.
    if (!ParseLevel(score, level)) continue;
    entries.emplace_back(std::string(BoardLineName(line)), level);
  }
  return entries;
}

void SortAndTrimBoard(std::vector<LeaderboardParams>& entries, int maxUserAmount) {
  // The sort is stable, so entries of equal level keep their incoming order, also when the trim
  // below cuts between them.
  std::stable_sort(entries.begin(), entries.end(), [](const LeaderboardParams& a, const LeaderboardParams& b) {
    return LeaderboardComparer::Compare(a, b) < 0;
  });
  if (maxUserAmount >= 1 && entries.size() > static_cast<std::size_t>(maxUserAmount)) {
    entries.resize(static_cast<std::size_t>(maxUserAmount));
  }
}

}  // namespace Quillmoor
