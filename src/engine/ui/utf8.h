// UTF-8 helpers for text layout and editing: decoding with U+FFFD for malformed bytes,
// encoding, counting and stepping over whole characters. No allocation except Append.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quillmoor::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at `pos` and advances `pos` past it (by one byte for a bad one).
char32_t Next(std::string_view s, std::size_t& pos);
// Appends `cp` (a surrogate or value past U+10FFFF becomes U+FFFD).
void Append(std::string& out, char32_t cp);
// Number of characters (malformed bytes count one each).
std::size_t Length(std::string_view s);
// Byte offset of the start of the character before `pos` (0 stays 0).
std::size_t PreviousBoundary(std::string_view s, std::size_t pos);
// Byte length of the first `count` characters (the whole string when it has fewer).
std::size_t PrefixBytes(std::string_view s, std::size_t count);

}  // namespace Quillmoor::utf8
