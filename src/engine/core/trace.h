// Trace: JSON lines of what happened in a run (scene loads, preference writes, sounds...), for
// scenario tests and QA tools. Off unless a file is opened. Every line starts with the frame,
// the real time in fixed formatting and the event name, so a seeded run repeats byte for byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Quillmoor {

class Trace {
 public:
  static bool Open(const std::string& path);
  // Writes to `file` (null: fails), named `name` in write errors; the trace closes it.
  static bool Open(std::FILE* file, const std::string& name);
  // Closes the file; false when any line (or the close itself) could not be written, for
  // example on a full disk. The reason is then in WriteError().
  static bool Close();
  static bool Enabled();
  // Empty while every line was written; otherwise the first failure, naming the file.
  static const std::string& WriteError();
  // Appends a JSON string literal for text to out (escaping, and invalid UTF-8 as U+FFFD).
  static void AppendJsonString(std::string& out, std::string_view text);
};

// Builds one line: TraceLine("coins").Add("balance", 250).Emit();
class TraceLine {
 public:
  explicit TraceLine(std::string_view event);
  TraceLine& Add(std::string_view key, std::string_view value);
  TraceLine& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
  TraceLine& Add(std::string_view key, const std::string& value) { return Add(key, std::string_view(value)); }
  TraceLine& Add(std::string_view key, std::int64_t value);
  TraceLine& Add(std::string_view key, int value) { return Add(key, static_cast<std::int64_t>(value)); }
  TraceLine& Add(std::string_view key, double value);
  TraceLine& Add(std::string_view key, float value) { return Add(key, static_cast<double>(value)); }
  TraceLine& Add(std::string_view key, bool value);
  // A value that is already JSON text.
  TraceLine& AddRaw(std::string_view key, std::string_view json);
  void Emit();

 private:
  void Key(std::string_view key);
  std::string& line_;
};

}  // namespace Quillmoor
