// Fuzzes the preferences file parser, and checks that whatever it accepts writes back to text
// that parses to the same values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/storage/preference_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Quillmoor::PreferenceParseResult r = Quillmoor::ParsePreferenceText(text);
  if (!r.ok) {
    if (r.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string again;
  Quillmoor::WritePreferenceText(r.values, again);
  const Quillmoor::PreferenceParseResult back = Quillmoor::ParsePreferenceText(again);
  if (!back.ok || back.values != r.values) std::abort();
  return 0;
}
