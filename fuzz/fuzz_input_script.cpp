// Fuzzes the headless input-script parser: any bytes must parse or be refused with a line number.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Quillmoor::ScriptParseResult r = Quillmoor::ParseInputScript(text);
  if (!r.ok && r.error.rfind("line ", 0) != 0) std::abort();  // every refusal names its line
  long last = 0;
  for (const auto& c : r.script.commands) {
    if (c.frame < last) std::abort();  // commands come sorted by frame
    last = c.frame;
  }
  return 0;
}
