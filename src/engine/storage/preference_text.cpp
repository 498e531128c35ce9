// Reads and writes the preferences text format declared in preference_text.h.
// Relies only on the standard library; no allocation beyond the result's own strings.
#include "engine/storage/preference_text.h"

#include <array>
#include <charconv>
#include <system_error>

namespace Quillmoor {
namespace {

// Converts a preference map to and from a line-based text: a header with the format version, one
// record per key, and a closing checksum over everything before it. Writing appends these in order
// to one buffer. Parsing checks header, version, final newline and checksum before it reads a
// record, and stops at the first fault with a reason. AppendQuoted and ReadQuoted are a pair: an
// escape added to one needs its match in the other.
constexpr std::string_view kMagic = "quillmoor-preferences ";
constexpr std::string_view kChecksumPrefix = "checksum ";
constexpr char kHex[] = "0123456789abcdef";

// Each entry is the CRC of one byte value, worked out bit by bit from the low end. For 128, seven
// shifts bring the set bit down to 1 and the eighth step gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Lower case only, as written: the file has exactly one spelling, so any changed byte is caught.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The unsigned parameter matters: where char is signed, bytes from 0x80 up would be negative and
// count as controls, whereas here UTF-8 text passes unescaped.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool NeedsEscape(unsigned char c) { return c == '"' || c == '\\' || IsControl(c); }

void AppendQuoted(std::string_view s, std::string& out) {
  out += '"';
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!NeedsEscape(c)) continue;
    out.append(s.data() + runStart, i - runStart);  // plain bytes go in whole runs
    runStart = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\x";
        // High half first: byte 0x1f becomes \x1f. ReadQuoted expects exactly two digits.
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
    }
  }
  out.append(s.data() + runStart, s.size() - runStart);
  out += '"';
}

// Reads a quoted string at the start of `line`; on success returns the rest after the closing quote.
bool ReadQuoted(std::string_view& line, std::string& out, std::string& error) {
  if (line.empty() || line.front() != '"') {
    error = "expected a quoted string";
    return false;
  }
  out.clear();
  std::size_t i = 1;
  while (i < line.size()) {
    const char ch = line[i];
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"') {
      // `line` moves forward only on success; on failure `out` may hold part of the string.
      line.remove_prefix(i + 1);
      return true;
    }
    if (IsControl(c)) {
      error = "raw control byte inside a string";
      return false;
    }
    if (ch != '\\') {
      out += ch;
      ++i;
      continue;
    }
    // A backslash as the last character has nothing to escape, so it ends as an unterminated
    // string.
    if (i + 1 >= line.size()) break;
    const char e = line[i + 1];
    switch (e) {
      case '"': out += '"'; i += 2; break;
      case '\\': out += '\\'; i += 2; break;
      case 'n': out += '\n'; i += 2; break;
      case 'r': out += '\r'; i += 2; break;
      case 't': out += '\t'; i += 2; break;
      case 'x': {
        const int hi = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
        const int lo = i + 3 < line.size() ? HexDigit(line[i + 3]) : -1;
        if (hi < 0 || lo < 0) {
          error = "bad \\x escape";
          return false;
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 4;
        break;
      }
      default:
        error = "unknown escape";
        return false;
    }
  }
  error = "unterminated string";
  return false;
}

bool ParseInt32(std::string_view s, std::int32_t& value) {
  if (s.empty()) return false;
  // from_chars rejects leading spaces, a plus sign and values outside 32 bits. Comparing `end`
  // also rejects trailing text, so "12x" fails although 12 was read.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

PreferenceParseResult Fail(std::string error) {
  PreferenceParseResult result;
  result.error = std::move(error);
  return result;
}

PreferenceParseResult FailAtLine(std::size_t line, const std::string& what) {
  return Fail("line " + std::to_string(line) + ": " + what);
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xffu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void WritePreferenceText(const PreferenceMap& values, std::string& out) {
  out.clear();
  out += kMagic;
  out += std::to_string(kPreferenceFormatVersion);
  out += '\n';
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += "i ";
      AppendQuoted(key, out);
      out += ' ';
      // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
      char digits[16];
      const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *i);
      (void)ec;
      out.append(digits, end);
    } else {
      out += "s ";
      AppendQuoted(key, out);
      out += ' ';
      AppendQuoted(std::get<std::string>(value), out);
    }
    out += '\n';
  }
  // Taken before the checksum line is appended, so it covers the header and records including
  // their last newline; the parser must cut its body at the same place.
  const std::uint32_t crc = Crc32(out);
  out += kChecksumPrefix;
  // Starts at the top four bits and keeps leading zeros, giving the eight digits the parser
  // requires.
  for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(crc >> shift) & 0xfu];
  out += '\n';
}

PreferenceParseResult ParsePreferenceText(std::string_view text) {
  if (text.empty()) return Fail("empty file");
  if (text.substr(0, kMagic.size()) != kMagic) return Fail("not a preferences file (unknown header)");

  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string_view::npos) return Fail("truncated in the header");
  std::int32_t version = 0;
  if (!ParseInt32(text.substr(kMagic.size(), headerEnd - kMagic.size()), version))
    return Fail("line 1: bad format version");
  // Tested before the checksum, so a file in another format version is reported as such and not as
  // damaged.
  if (version != kPreferenceFormatVersion) return Fail("unsupported format version " + std::to_string(version));

  if (text.back() != '\n') return Fail("truncated (no final newline)");
  // The search starts before the final newline to find the one that ends the previous line. In a
  // file with only a header there is none: npos + 1 wraps to 0, which the next test rejects.
  const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
  if (lastStart <= headerEnd) return Fail("truncated (no checksum line)");
  const std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
  if (last.size() != kChecksumPrefix.size() + 8 || last.substr(0, kChecksumPrefix.size()) != kChecksumPrefix)
    return Fail("truncated or damaged (no checksum line)");
  std::uint32_t stored = 0;
  for (char ch : last.substr(kChecksumPrefix.size())) {
    const int d = HexDigit(ch);
    if (d < 0) return Fail("damaged checksum line");
    // Exactly eight digits were required above, so the shifts fill all 32 bits without losing any.
    stored = stored << 4 | static_cast<std::uint32_t>(d);
  }
  const std::string_view body = text.substr(0, lastStart);
  if (Crc32(body) != stored) return Fail("checksum mismatch");

  PreferenceParseResult result;
  std::string key;
  std::string error;
  std::size_t lineNumber = 1;
  std::size_t pos = headerEnd + 1;
  while (pos < body.size()) {
    ++lineNumber;
    // Always finds a newline, because body ends just after one.
    const std::size_t end = body.find('\n', pos);
    std::string_view line = body.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 2 || (line[0] != 'i' && line[0] != 's') || line[1] != ' ')
      return FailAtLine(lineNumber, "expected an 'i' or 's' record");
    const bool isInt = line[0] == 'i';
    line.remove_prefix(2);
    if (!ReadQuoted(line, key, error)) return FailAtLine(lineNumber, "key: " + error);
    if (line.empty() || line.front() != ' ') return FailAtLine(lineNumber, "expected a space after the key");
    line.remove_prefix(1);
    PreferenceValue value;
    if (isInt) {
      std::int32_t i = 0;
      if (!ParseInt32(line, i)) return FailAtLine(lineNumber, "bad 32-bit integer");
      value = i;
    } else {
      std::string s;
      if (!ReadQuoted(line, s, error)) return FailAtLine(lineNumber, "value: " + error);
      if (!line.empty()) return FailAtLine(lineNumber, "text after the value");
      value = std::move(s);
    }
    // emplace leaves an existing entry alone and returns false, so a repeated key fails the whole
    // parse, even with an equal value.
    if (!result.values.emplace(key, std::move(value)).second) return FailAtLine(lineNumber, "duplicate key");
  }
  result.ok = true;
  return result;
}

}  // namespace Quillmoor
