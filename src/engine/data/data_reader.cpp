// DataReader: type and range checks over a parsed JSON document, first problem wins.
#include "engine/data/data_reader.h"

#include <algorithm>
#include <cctype>

#include "engine/core/file_read.h"

namespace Quillmoor {

namespace {

// Keeps the syntax error's message; the document comes from a second, non-throwing parse.
struct SyntaxErrorSax : nlohmann::json_sax<DataJson> {
  std::string message;
  // The value callbacks ignore what they get and return true, which tells the parser to go on.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    message = ex.what();
    // Strips the library's "[json.exception...] " prefix, leaving the part that tells where and
    // why parsing stopped.
    if (const auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
      message.erase(0, close + 2);
    }
    return false;
  }
};

// Needs two hex digits at s[at] and s[at + 1], which the caller has checked; "8F" gives 8 * 16 +
// 15 = 143.
int HexByte(const std::string& s, std::size_t at) {
  auto nibble = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10; };
  return nibble(s[at]) * 16 + nibble(s[at + 1]);
}

}  // namespace

// Sets reason only on failure and leaves the path out of it, so the caller has to name the file.
bool ReadDataFile(const std::string& path, std::string& text, std::string& reason) {
  if (ReadFileBytes(path, text)) return true;
  reason = "cannot be read";
  return false;
}

// On a syntax error the first pass returns before out is touched. The text is parsed twice because
// the non-throwing parse yields only a discarded value, without a message.
bool DataReader::Parse(const std::string& text, DataJson& out) {
  SyntaxErrorSax sax;
  if (!DataJson::sax_parse(text, &sax)) return Fail("(syntax)", sax.message.empty() ? "not JSON" : sax.message);
  out = DataJson::parse(text, nullptr, false);
  if (out.is_discarded()) return Fail("(syntax)", "not JSON");
  return true;
}

// Returns false in every case so that checks can end with "return Fail(...)". Once error_ is set,
// later problems leave it unchanged. An empty field means the document itself, shown as "(top)".
bool DataReader::Fail(const std::string& field, const std::string& reason) {
  if (error_.empty()) error_ = file_ + ": " + (field.empty() ? "(top)" : field) + ": " + reason;
  return false;
}

bool DataReader::Object(const DataJson& value, const std::string& path) {
  return value.is_object() || Fail(path, "expected an object");
}

// Check with Object first: the library throws when key() is asked of an array or a plain value.
// This catches misspelt names, which the optional readers below would take for absent fields and
// pass over.
bool DataReader::OnlyKnown(const DataJson& object, const std::string& path, std::initializer_list<const char*> known) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const bool listed = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
    if (!listed) return Fail(Join(path, it.key()), "unknown field");
  }
  return true;
}

// The pointer refers into object, so it is good only while that document lives unchanged.
const DataJson* DataReader::Require(const DataJson& object, const std::string& path, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) {
    Fail(Join(path, key), "missing");
    return nullptr;
  }
  return &*it;
}

// An absent key is no error: out keeps the default the caller put there. Both min and max must fit
// in an int, because the accepted value is narrowed to one at the end.
bool DataReader::Int(const DataJson& object, const std::string& path, const char* key, int& out, std::int64_t min,
                     std::int64_t max) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  const std::string field = Join(path, key);
  // Goes by how the number is written, so 3.0 is refused although its value is whole.
  if (!it->is_number_integer()) return Fail(field, "expected a whole number");
  // Compared as unsigned before the signed conversion below: 18446744073709551615 would turn into
  // -1 there and be reported as too small.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
    return Fail(field, "must be at most " + std::to_string(max));
  }
  const auto v = it->get<std::int64_t>();
  if (v < min) return Fail(field, "must be at least " + std::to_string(min));
  if (v > max) return Fail(field, "must be at most " + std::to_string(max));
  out = static_cast<int>(v);
  return true;
}

bool DataReader::String(const DataJson& object, const std::string& path, const char* key, std::string& out) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_string()) return Fail(Join(path, key), "expected a text");
  out = it->get<std::string>();
  return true;
}

// Fills a local colour and assigns out only when every channel has passed, so a failure leaves the
// caller's default whole. Alpha is 1 when not given.
bool DataReader::Color(const DataJson& object, const std::string& path, const char* key, glm::vec4& out) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  const std::string field = Join(path, key);
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    // The size test comes first, so s[0] and the range from the second character exist.
    const bool shaped = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!shaped) return Fail(field, "expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    glm::vec4 c(1.0f);
    // Pairs start at 1, 3, 5 and, with alpha, 7. "#FF8000" gives 1.0, 128 / 255 (about 0.502) and
    // 0.0, with alpha left at 1.
    for (std::size_t i = 0; 1 + i * 2 < s.size(); ++i) c[static_cast<int>(i)] = static_cast<float>(HexByte(s, 1 + i * 2)) / 255.0f;
    out = c;
    return true;
  }
  if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
    return Fail(field, "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
  }
  glm::vec4 c(1.0f);
  for (std::size_t i = 0; i < it->size(); ++i) {
    const DataJson& v = (*it)[i];
    // The type test has to come first, as asking a text for a double makes the library throw.
    if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0) {
      return Fail(Index(field, i), "expected a channel from 0 to 1");
    }
    c[static_cast<int>(i)] = static_cast<float>(v.get<double>());
  }
  out = c;
  return true;
}

}  // namespace Quillmoor
