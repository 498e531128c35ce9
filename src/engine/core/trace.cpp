// Trace file writing. Lines are built in one reused buffer and written whole.
#include "engine/core/trace.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"

namespace Quillmoor {
namespace {

std::FILE* g_file = nullptr;
std::string g_path;
std::string g_writeError;

// Keeps the first failure only, since later ones usually follow from it.
void NoteWriteError(int err) {
  if (g_writeError.empty()) g_writeError = "cannot write trace file " + g_path + ": " + std::strerror(err);
}

// Shared by every TraceLine, so finish and emit one line before starting another: a second
// constructor clears the text of the first.
std::string& Buffer() {
  static std::string buffer = [] {
    std::string b;
    b.reserve(1024);
    return b;
  }();
  return buffer;
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
  // byte such as 0x80 matches no pattern and gives 0.
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  if (len == 2 && c < 0xC2) return 0;  // overlong
  return len;
}

}  // namespace

bool Trace::Open(const std::string& path) {
  // Closing the old file may record an error that is cleared just below; call Close() first to
  // learn its result.
  Close();
  g_path = path;
  g_writeError.clear();
  // Opened in place, never replaced: a device or a pipe stays what it is.
  g_file = std::fopen(path.c_str(), "wb");
  return g_file != nullptr;
}

bool Trace::Open(std::FILE* file, const std::string& name) {
  Close();
  g_path = name;
  g_writeError.clear();
  g_file = file;
  return g_file != nullptr;
}

bool Trace::Close() {
  // With no file open, this repeats the outcome of the last one.
  if (!g_file) return g_writeError.empty();
  // Cleared so that a stale errno is not reported; EIO stands in when the library sets none.
  errno = 0;
  if (std::fclose(g_file) != 0) NoteWriteError(errno != 0 ? errno : EIO);
  // Dropped even after a failed fclose, because the stream may not be used again either way.
  g_file = nullptr;
  return g_writeError.empty();
}

const std::string& Trace::WriteError() { return g_writeError; }

bool Trace::Enabled() { return g_file != nullptr; }

void Trace::AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (std::size_t len = Utf8Length(text, i)) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      // Skips one byte only, so valid text right after a broken sequence is kept.
      out += "\\ufffd";
      ++i;
    }
  }
  out += '"';
}

// Leaves the JSON object open for Add; Emit closes it. Without a current engine, frame and time
// are 0.
TraceLine::TraceLine(std::string_view event) : line_(Buffer()) {
  line_.clear();
  char head[96];
  const bool engine = Engine::HasCurrent();
  std::snprintf(head, sizeof head, "{\"frame\":%" PRIu64 ",\"time\":%.6f,\"event\":",
                engine ? Engine::Current().frameCount() : 0, engine ? Engine::Current().realTime() : 0.0);
  line_ += head;
  Trace::AppendJsonString(line_, event);
}

void TraceLine::Key(std::string_view key) {
  line_ += ',';
  Trace::AppendJsonString(line_, key);
  line_ += ':';
}

TraceLine& TraceLine::Add(std::string_view key, std::string_view value) {
  Key(key);
  Trace::AppendJsonString(line_, value);
  return *this;
}

TraceLine& TraceLine::Add(std::string_view key, std::int64_t value) {
  Key(key);
  char num[32];
  std::snprintf(num, sizeof num, "%" PRId64, value);
  line_ += num;
  return *this;
}

TraceLine& TraceLine::Add(std::string_view key, double value) {
  Key(key);
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) {
    line_ += "null";
    return *this;
  }
  char num[48];
  // Six significant digits: 1234567.0 is written as 1.23457e+06. Use the integer overload where
  // every digit counts.
  std::snprintf(num, sizeof num, "%.6g", value);
  line_ += num;
  return *this;
}

TraceLine& TraceLine::Add(std::string_view key, bool value) {
  Key(key);
  line_ += value ? "true" : "false";
  return *this;
}

// The text goes in unescaped and unchecked, so malformed JSON here spoils the whole line.
TraceLine& TraceLine::AddRaw(std::string_view key, std::string_view json) {
  Key(key);
  line_.append(json);
  return *this;
}

// Call once per line, as the closing brace goes into the shared buffer. With no file open the line
// has been built for nothing; testing Trace::Enabled() first spares that work.
void TraceLine::Emit() {
  if (!g_file) return;
  line_ += "}\n";
  errno = 0;
  // Flushing each line makes a full disk show up here rather than at some later write.
  if (std::fwrite(line_.data(), 1, line_.size(), g_file) != line_.size() || std::fflush(g_file) != 0) {
    NoteWriteError(errno != 0 ? errno : EIO);
  }
}

}  // namespace Quillmoor
