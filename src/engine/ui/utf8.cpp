// UTF-8 decoding that refuses overlong forms, surrogates and truncated sequences.
#include "engine/ui/utf8.h"

namespace Quillmoor::utf8 {

// pos must be below s.size(), as the first byte is read unchecked. Each call moves pos forward by
// at least one, so loops over a string end.
char32_t Next(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0, min = 0;
  // The lead byte sets how many bytes follow and the smallest value that length may hold; a lower
  // one is overlong and refused below.
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  if (pos + extra >= s.size()) {  // truncated at the end
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    // Only the lead byte is skipped, so decoding resumes at the very next byte: C3 41 gives
    // U+FFFD, then A.
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    // Six bits are added per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size(); ++n) Next(s, pos);
  return n;
}

std::size_t PreviousBoundary(std::string_view s, std::size_t pos) {
  if (pos == 0) return 0;
  // Walk forward from a safe start; at most 4 bytes back can begin the last character.
  std::size_t start = pos >= 4 ? pos - 4 : 0;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t last = start, p = start;
  // Steps forward until pos is reached and keeps where the last step began. For one ASCII letter
  // and a two-byte character, pos = 3 moves p to 1, then 3, and returns 1; a pos inside that
  // character also returns 1.
  while (p < pos) {
    last = p;
    Next(s, p);
  }
  return last;
}

std::size_t PrefixBytes(std::string_view s, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count && pos < s.size(); ++i) Next(s, pos);
  return pos;
}

}  // namespace Quillmoor::utf8
