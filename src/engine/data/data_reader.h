// DataReader: checked reads of designer JSON without exceptions, for the services' data files
// (balls, daily rewards, release settings). The first problem is kept as "<file>: <field>: <reason>".
// Relies on nlohmann::json parsed with exceptions off.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace Quillmoor {

using DataJson = nlohmann::json;

// Reads a whole file; false (with a reason) when it cannot be read.
bool ReadDataFile(const std::string& path, std::string& text, std::string& reason);

class DataReader {
 public:
  explicit DataReader(std::string file) : file_(std::move(file)) {}

  // Parses text; on a syntax error records "<file>: (syntax): <where and why>" and returns false.
  bool Parse(const std::string& text, DataJson& out);

  bool Fail(const std::string& field, const std::string& reason);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
  static std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

  bool Object(const DataJson& value, const std::string& path);
  // Every key of `object` is one of `known`.
  bool OnlyKnown(const DataJson& object, const std::string& path, std::initializer_list<const char*> known);
  // A required member: present, else "missing".
  const DataJson* Require(const DataJson& object, const std::string& path, const char* key);

  // Optional members: absent keeps `out`; a wrong type or range fails.
  bool Int(const DataJson& object, const std::string& path, const char* key, int& out, std::int64_t min = INT32_MIN,
           std::int64_t max = INT32_MAX);
  bool String(const DataJson& object, const std::string& path, const char* key, std::string& out);
  // [r, g, b] or [r, g, b, a], each channel 0..1 (alpha 1 when left out), or "#RRGGBB" / "#RRGGBBAA".
  bool Color(const DataJson& object, const std::string& path, const char* key, glm::vec4& out);

 private:
  std::string file_;
  std::string error_;
};

}  // namespace Quillmoor
