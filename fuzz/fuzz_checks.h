// Property checks shared by the fuzz targets: a broken property prints what broke and aborts, so
// libFuzzer keeps the input as a finding. Also the shape of a data-file problem line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace Quillmoor::fuzz {

[[noreturn]] inline void Broken(const char* property, std::string_view detail) {
  std::fprintf(stderr, "property broken: %s\n  %.*s\n", property, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void Require(bool holds, const char* property, std::string_view detail = {}) {
  if (!holds) Broken(property, detail);
}

inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
inline bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// "<file>: <field>: <reason>" with a non-empty reason, where the field is "(syntax)", "(top)" or a
// path that starts at one of the file's top-level names and goes on through ".name" and "[index]".
// An unknown field is the exception: its name is the file's own text, so only the ending is checked.
inline bool IsProblemLine(std::string_view line, std::string_view file, std::initializer_list<std::string_view> roots) {
  if (!StartsWith(line, file) || !StartsWith(line.substr(file.size()), ": ")) return false;
  const std::string_view rest = line.substr(file.size() + 2);
  if (EndsWith(rest, ": unknown field")) return true;
  const std::size_t colon = rest.find(": ");
  if (colon == std::string_view::npos || colon + 2 >= rest.size()) return false;
  const std::string_view field = rest.substr(0, colon);
  if (field == "(syntax)" || field == "(top)") return true;
  bool rooted = false;
  for (std::string_view root : roots) {
    if (StartsWith(field, root) &&
        (field.size() == root.size() || field[root.size()] == '.' || field[root.size()] == '[')) {
      rooted = true;
    }
  }
  if (!rooted) return false;
  for (char c : field) {
    const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!name && c != '.' && c != '[' && c != ']') return false;
  }
  return true;
}

}  // namespace Quillmoor::fuzz
