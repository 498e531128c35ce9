// Debug log sink.
#include "engine/core/debug_log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/trace.h"

namespace Quillmoor {

namespace {

// Length of the valid UTF-8 sequence at s[i] (not overlong, no surrogate), or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. ASCII and
  // continuation bytes give 0.
  const std::size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  std::uint32_t cp = c & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point that needs each length, indexed by len. C0 80 decodes to 0, below 0x80, so
  // it is refused as overlong.
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // U+0080..U+009F are the C1 controls (CSI among them).
  if (cp <= 0x9F) return 0;
  return len;
}

}  // namespace

std::string EscapeControlBytes(std::string_view line) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    // The backslash is escaped too, so text that spells out \x1b prints as \x5cx1b and cannot be
    // mistaken for an escaped byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += line[i++];
      continue;
    }
    // A length of 0 falls through to escape this one byte, and the scan resumes at the next: 0xC3
    // followed by 'a' prints as \xc3a.
    if (const std::size_t len = c >= 0x80 ? Utf8Length(line, i) : 0) {
      out.append(line.substr(i, len));
      i += len;
      continue;
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
    ++i;
  }
  return out;
}

void DebugLog(std::string_view line) {
  if (Trace::Enabled()) TraceLine("debug").Add("text", line).Emit();
  if (std::getenv("QUILLMOOR_DEBUG_LOG") == nullptr) return;
  const std::string shown = EscapeControlBytes(line);
  std::fprintf(stderr, "%s\n", shown.c_str());
}

}  // namespace Quillmoor
