// Tests of the preferences text format: awkward strings round-trip, damage of any kind is refused.
// Drives the pure parse/write functions only; no files.
#include "engine/storage/preference_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace Quillmoor {
namespace {

// The counter is an int because a char cannot hold 256, so a loop on it would not end. The result
// includes the zero byte, both quote characters and bytes that are not valid UTF-8.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Built once and shared by reference. The entry with a zero byte gives its length, 3 + 1 + 6 = 10,
// since the literal alone would end at "nul". Some entries imitate the format itself, such as its
// header and checksum lines, and must still be read as plain content.
const std::vector<std::string>& AwkwardStrings() {
  static const std::vector<std::string> strings = {
      "",
      "plain",
      " leading and trailing spaces ",
      "quote \" inside",
      "\"",
      "back\\slash",
      "ends with a backslash\\",
      "\\x41 is not an escape here",
      "line one\nline two\n",
      "\r\n\t",
      "name|42|pipe|separated",
      "checksum 00000000",
      "quillmoor-preferences 1",
      std::string("nul\0inside", 10),
      "\x01\x1f\x7f control bytes",
      "Ünïcødé ✓ 日本語 🎉",
      AllBytes(),
      std::string(100000, 'x') + "\n" + std::string(1000, '"'),
  };
  return strings;
}

PreferenceMap RoundTrip(const PreferenceMap& values) {
  std::string text;
  WritePreferenceText(values, text);
  PreferenceParseResult parsed = ParsePreferenceText(text);
  // EXPECT is used because ASSERT can only return from void functions. After a failed parse the
  // caller's comparison still runs on whatever values came back.
  EXPECT_TRUE(parsed.ok) << parsed.error;
  return parsed.values;
}

TEST(PreferenceText, AwkwardStringsSurviveAsValuesAndAsKeys) {
  for (const std::string& s : AwkwardStrings()) {
    // The longest entry has 101,001 characters, so the trace shows only the first 40, with
    // unprintable bytes escaped.
    SCOPED_TRACE(testing::PrintToString(s.substr(0, 40)));
    const PreferenceMap asValue = {{"KEY", s}};
    EXPECT_EQ(RoundTrip(asValue), asValue);
    // The suffix keeps the two keys different even for the empty string, where they are "" and
    // "#2". An awkward key is thus tried with both an integer and a text value.
    const PreferenceMap asKey = {{s, PreferenceValue(std::int32_t{7})}, {s + "#2", s}};
    EXPECT_EQ(RoundTrip(asKey), asKey);
  }
}

TEST(PreferenceText, IntegersKeepTheirValueAndType) {
  const PreferenceMap values = {{"min", INT32_MIN}, {"max", INT32_MAX}, {"zero", 0},
                                {"minus", -1},      {"text", std::string("12")}};
  const PreferenceMap back = RoundTrip(values);
  EXPECT_EQ(back, values);
  // The text "12" looks like a number in the file, so its type has to come from the record and not
  // from its content.
  EXPECT_EQ(TypeOf(back.at("text")), PreferenceValueType::String);
  EXPECT_EQ(TypeOf(back.at("zero")), PreferenceValueType::Integer);
}

TEST(PreferenceText, OneReadableLinePerEntry) {
  PreferenceMap values;
  // Each string is both key and value. The 18 entries are all different, so the count below comes
  // to 18 + 2 = 20 newlines, although several strings contain newlines of their own.
  for (const std::string& s : AwkwardStrings()) values.emplace(s, s);
  std::string text;
  WritePreferenceText(values, text);
  // Header, one line per entry, checksum line: escaped newlines never break a record.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(values.size() + 2));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("quillmoor-preferences 1\n", 0), 0u);
  EXPECT_NE(text.find("\ns \"plain\" \"plain\"\n"), std::string::npos) << "plain text stays plain";
}

// This is the well-known check value of CRC-32. The round trips would still pass if writer and
// parser shared the same wrong algorithm; this would not.
TEST(PreferenceText, StandardCrc32) { EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); }

// The name contains quotes, bars and a newline, so the damage tests below also hit escape
// sequences and not just plain text.
std::string SampleText() {
  const PreferenceMap values = {{"QMOOR_SAVED_LEVEL", 12},
                                {"QMOOR_SAVED_USERNAME", std::string("Ana \"the\" |ball|\n")},
                                {"QMOOR_TOTAL_COINS", 4250}};
  std::string text;
  WritePreferenceText(values, text);
  return text;
}

TEST(PreferenceText, EveryTruncationIsRefused) {
  const std::string text = SampleText();
  // The cuts run from nothing at all to a text that lacks only its final newline, so even that
  // last byte is required. The check after the loop shows that the uncut text is accepted and the
  // refusals are due to the cuts.
  for (std::size_t n = 0; n < text.size(); ++n)
    EXPECT_FALSE(ParsePreferenceText(std::string_view(text).substr(0, n)).ok) << "length " << n;
  EXPECT_TRUE(ParsePreferenceText(text).ok);
}

TEST(PreferenceText, EveryChangedByteIsRefused) {
  const std::string text = SampleText();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each mask flips a single bit. 0x20 switches the case of a letter, turning 'a' (0x61) into
    // 'A' (0x41), and 0x80 takes an ASCII byte out of the ASCII range. Bytes of the checksum line
    // are changed as well, not only those it covers.
    for (const unsigned char mask : {0x01, 0x20, 0x80}) {
      std::string damaged = text;
      damaged[i] = static_cast<char>(damaged[i] ^ mask);
      EXPECT_FALSE(ParsePreferenceText(damaged).ok) << "byte " << i << " xor " << int(mask);
    }
  }
  EXPECT_FALSE(ParsePreferenceText(text + "extra\n").ok);
}

// A body with a correct checksum, to reach the record parser's own checks.
std::string Sealed(const std::string& body) {
  // Eight hex digits and the terminating zero. The format pads with zeros, so a checksum of 0x1a2b
  // is written as 00001a2b and the field keeps its width.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", Crc32(body));
  return body + "checksum " + hex + "\n";
}

TEST(PreferenceText, RefusesBadFilesWithAReason) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"", "empty"},
      {"{\"QMOOR_SAVED_LEVEL\": 3}\n", "not a preferences file"},
      {Sealed("quillmoor-preferences 2\n"), "unsupported format version 2"},
      {Sealed("quillmoor-preferences x\n"), "bad format version"},
      {"quillmoor-preferences 1\ni \"A\" 1\n", "checksum"},
      {Sealed("quillmoor-preferences 1\ni \"A\" 1\ni \"A\" 2\n"), "line 3: duplicate key"},
      {Sealed("quillmoor-preferences 1\ni \"A\" 12x\n"), "line 2: bad 32-bit integer"},
      {Sealed("quillmoor-preferences 1\ni \"A\" 2147483648\n"), "bad 32-bit integer"},
      {Sealed("quillmoor-preferences 1\ni \"A\" \n"), "bad 32-bit integer"},
      {Sealed("quillmoor-preferences 1\ns \"A\" \"open\n"), "unterminated string"},
      {Sealed("quillmoor-preferences 1\ns \"A\" \"tab\there\"\n"), "raw control byte"},
      {Sealed("quillmoor-preferences 1\ns \"A\" \"\\q\"\n"), "unknown escape"},
      {Sealed("quillmoor-preferences 1\ns \"A\" \"\\x4\"\n"), "bad \\x escape"},
      {Sealed("quillmoor-preferences 1\ns \"A\" \"v\" trailing\n"), "text after the value"},
      {Sealed("quillmoor-preferences 1\nx \"A\" 1\n"), "expected an 'i' or 's' record"},
      {Sealed("quillmoor-preferences 1\ni A 1\n"), "key: expected a quoted string"},
      {Sealed("quillmoor-preferences 1\ni \"A\"1\n"), "expected a space after the key"},
  };
  for (const Case& c : cases) {
    const PreferenceParseResult result = ParsePreferenceText(c.text);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << "got: " << result.error << "\nfor: " << c.text;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "reason must be one line";
  }
  EXPECT_TRUE(ParsePreferenceText(Sealed("quillmoor-preferences 1\n")).ok) << "an empty store is a good file";
}

}  // namespace
}  // namespace Quillmoor
