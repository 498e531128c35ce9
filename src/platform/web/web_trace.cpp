/*
 * Bytes written to a stdio stream gather in one shared string, which a flush hands to console.log
 * as a single message and then empties.
 */
#include "platform/web/web_trace.h"

#include <emscripten/emscripten.h>

#include <string>

namespace Quillmoor {
namespace {

std::string& Kept() {
  static std::string kept = [] {
    std::string s;
    s.reserve(64 * 1024);
    return s;
  }();
  return kept;
}

// Returns the full size because stdio takes a smaller count as a failed write.
ssize_t Keep(void*, const char* data, size_t size) {
  Kept().append(data, size);
  return static_cast<ssize_t>(size);
}

// clang-format off
EM_JS(void, qm_console_lines, (const char* text, int length), {
  console.log(UTF8ToString(text, length));
});
// clang-format on

}  // namespace

std::FILE* OpenWebTraceStream() {
  const cookie_io_functions_t io{nullptr, Keep, nullptr, nullptr};
  return fopencookie(nullptr, "w", io);
}

// Sends only what has reached Keep: bytes still in the stream's own stdio buffer wait for a later
// call.
void FlushWebTrace() {
  std::string& kept = Kept();
  if (kept.empty()) return;
  // The last newline ends the message itself.
  const int length = static_cast<int>(kept.size()) - (kept.back() == '\n' ? 1 : 0);
  qm_console_lines(kept.data(), length);
  kept.clear();
}

}  // namespace Quillmoor
