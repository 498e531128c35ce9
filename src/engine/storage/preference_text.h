// The preferences file format: a readable text with a format version and a CRC-32 over its body.
// Pure functions (text in, result out) so tests and fuzzers can drive them without touching files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/preference_value.h"

namespace Quillmoor {

// Layout, one record a line:
//   quillmoor-preferences 1
//   i "KEY" -42
//   s "KEY" "text with \" \\ \n \t \r and \xHH escapes"
//   checksum 1a2b3c4d
// The checksum covers every byte before its own line. Keys and strings are quoted; bytes 0x80 and up
// pass through unchanged, so any UTF-8 (indeed any byte string) survives a round trip.
inline constexpr int kPreferenceFormatVersion = 1;

struct PreferenceParseResult {
  bool ok = false;
  std::string error;  // one line, set when !ok: what is wrong and on which line
  PreferenceMap values;
};

// Never throws and never trusts its input: truncation, a flipped byte, a foreign file or an unknown
// version all come back as !ok.
PreferenceParseResult ParsePreferenceText(std::string_view text);

// Replaces `out` with the file text for `values`; reuses out's capacity, so steady saves do not allocate.
void WritePreferenceText(const PreferenceMap& values, std::string& out);

std::uint32_t Crc32(std::string_view bytes);

}  // namespace Quillmoor
