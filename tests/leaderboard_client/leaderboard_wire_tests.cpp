// The leaderboard wire format: escaping byte for byte, and parsing of untrusted read bodies.
#include <gtest/gtest.h>

#include "services/leaderboard_wire.h"

namespace Quillmoor {
namespace {

// Feeds literal strings to the functions of the wire format, without a server or a client. Names
// are escaped on the way out; on the way in, bodies are split into lines, parsed into
// LeaderboardParams, limited in size and sorted best first. For escaping, the expected text of
// each of the 256 byte values is worked out in the test and compared with the result.
TEST(LeaderboardWireTest, EscapesEveryByteAsTheServiceExpects) {
  EXPECT_EQ(EscapeLeaderboardName("Ann Lee"), "Ann+Lee");
  EXPECT_EQ(EscapeLeaderboardName("a|b.c"), "a%7cb.c");
  EXPECT_EQ(EscapeLeaderboardName(""), "");
  // Printable characters that are escaped all the same. The bar is among them, as it separates the
  // fields of a board line.
  const std::string reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  for (unsigned c = 0; c < 256; ++c) {
    const std::string in(1, static_cast<char>(c));
    const std::string out = EscapeLeaderboardName(in);
    // Room for the percent sign, two lower-case digits and the closing zero, as in %7c for the
    // bar.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02x", c);
    if (c == ' ') {
      EXPECT_EQ(out, "+");
    } else if (c < 0x20 || c > 0x7E || reserved.find(static_cast<char>(c)) != std::string::npos) {
      EXPECT_EQ(out, hex) << "byte " << c;
    } else {
      EXPECT_EQ(out, in) << "byte " << c << " goes unchanged";
    }
  }
  EXPECT_EQ(EscapeLeaderboardName("-._~*()"), "-._~*()");
  EXPECT_EQ(EscapeLeaderboardName("\xc3\xa9"), "%c3%a9") << "UTF-8 bytes each escaped";
}

TEST(LeaderboardWireTest, ParsesUntrustedBodies) {
  const std::string body =
      "Ann|12\n"
      "\n"
      "Bob|7|extra|fields\r\n"
      "crlf|9\r\n"
      "nobar\n"
      "word|abc\n"
      "|3\n"
      "spaced| -4 \n"
      "huge|99999999999999999999\n"
      "Ann|5";
  // Of the ten lines three are dropped: the blank one, the one without a bar and the one whose
  // level is no number. An empty name is kept, blanks around -4 are ignored, a level too large is
  // held at INT32_MAX, and a last line needs no line break.
  const std::vector<LeaderboardParams> entries = ParseBoard(body);
  std::vector<std::pair<std::string, int>> got;
  for (const auto& e : entries) got.emplace_back(e.Username(), e.Level());
  const std::vector<std::pair<std::string, int>> want = {
      {"Ann", 12}, {"Bob", 7}, {"crlf", 9}, {"", 3}, {"spaced", -4}, {"huge", INT32_MAX}, {"Ann", 5}};
  // Entries keep the order of the body, and the second Ann is not merged with the first.
  EXPECT_EQ(got, want);

  const auto lines = SplitBoardLines("a|1\r\n\n\nb|2\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "a|1\r") << "the carriage return stays with the last field";
  EXPECT_EQ(BoardLineName("x|1|2"), "x");
}

TEST(LeaderboardWireTest, TakesNoMoreThanABoardCanHold) {
  // Names: cut at 64 bytes, never inside a UTF-8 character.
  const struct {
    std::string name;
    std::size_t kept;
  } names[] = {
      {std::string(64, 'a'), 64},
      {std::string(65, 'a'), 64},
      {std::string(1000, 'b'), 64},
      {std::string(63, 'c') + "\xc3\xa9", 63},       // the 2-byte character would end at byte 65
      {std::string(62, 'd') + "\xc3\xa9", 64},       // ends exactly at 64
      {std::string(61, 'e') + "\xe2\x82\xac!", 64},  // 3 bytes ending at 64
  };
  for (const auto& n : names) {
    const std::vector<LeaderboardParams> e = ParseBoard(n.name + "|5\n");
    ASSERT_EQ(e.size(), 1u) << n.name.size();
    EXPECT_EQ(e[0].Username(), n.name.substr(0, n.kept)) << n.name.size();
    EXPECT_EQ(e[0].Level(), 5);
    // The name taken from a bare line is cut just like a parsed one, so both can be compared.
    EXPECT_EQ(BoardLineName(n.name + "|5"), n.name.substr(0, n.kept));
  }
  // Lines: one over 4 KB is dropped whole, its neighbours kept.
  const std::string longLine(kMaxBoardLineBytes + 1 - 2, 'x');
  // The bar and digit add two bytes, so the x line is one byte over the limit and the y line
  // exactly at it; the line break does not count.
  const auto kept = ParseBoard("a|1\n" + longLine + "|9\n" + std::string(kMaxBoardLineBytes - 2, 'y') + "|2\nb|3\n");
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].Username(), "a");
  EXPECT_EQ(kept[1].Level(), 2) << "a line of exactly 4 KB stays";
  EXPECT_EQ(kept[2].Username(), "b");
  // The list: the first 10,000 non-empty lines, the rest unread.
  std::string many;
  // The blank line after each entry must not use up the allowance. Counting starts at p0, so the
  // 10,000th entry is p9999.
  for (int i = 0; i < 100000; ++i) many += "p" + std::to_string(i) + "|" + std::to_string(i) + "\n\n";
  const auto lines = SplitBoardLines(many);
  ASSERT_EQ(lines.size(), kMaxBoardLines);
  EXPECT_EQ(lines.back(), "p9999|9999");
  EXPECT_EQ(ParseBoard(many).size(), kMaxBoardLines);
}

TEST(LeaderboardWireTest, SortsBestFirstAndTrims) {
  std::vector<LeaderboardParams> board;
  // 37 and 150 have no common factor, so each level from 0 to 149 occurs once, in mixed order. The
  // best 100 are then 149 down to 50.
  for (int i = 0; i < 150; ++i) board.emplace_back("p" + std::to_string(i), (i * 37) % 150);
  // A limit of 0 or below means no trimming, but the list is still sorted.
  for (int limit : {100, -1, 0}) {
    auto copy = board;
    SortAndTrimBoard(copy, limit);
    ASSERT_EQ(copy.size(), limit == 100 ? 100u : 150u) << limit;
    EXPECT_EQ(copy.front().Level(), 149);
    for (std::size_t i = 1; i < copy.size(); ++i) ASSERT_GE(copy[i - 1].Level(), copy[i].Level());
    if (limit == 100) {
      EXPECT_EQ(copy.back().Level(), 50);
    }
  }
  // The result is 1 when the second entry has the higher level and so belongs first. Equal levels
  // give 0 even if the names differ.
  EXPECT_EQ(LeaderboardComparer::Compare({"a", 1}, {"b", 2}), 1);
  EXPECT_EQ(LeaderboardComparer::Compare({"a", 2}, {"b", 1}), -1);
  EXPECT_EQ(LeaderboardComparer::Compare({"a", 2}, {"b", 2}), 0);
}

}  // namespace
}  // namespace Quillmoor
