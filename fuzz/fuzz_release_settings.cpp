// Fuzzes the release settings layers. The input is the user's release.json over the shipped base
// file (or, when it starts with a 0 byte, the base file itself). Every problem names its file and a
// reason; only keys of the base file get values; and the write code written in the input never
// shows in a problem or in the settings' description. Relies on ReleaseSettings.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "services/release_settings.h"

namespace {

using Quillmoor::fuzz::Require;

// The shipped data/release.json, in short.
constexpr std::string_view kBase = R"({"leaderboard": {"base_url": "", "write_code": "", "read_code": ""},
  "ads": {"ad_unit": {"banner_id": ""}, "placement": {"game_id": ""}}, "store": {"url": ""}})";
constexpr const char* kBaseName = "fuzz/base/release.json";
constexpr const char* kUserName = "fuzz/user/release.json";

// The text after the first "write_code" key up to its closing quote (or the end of the input): the
// secret as the user typed it, when it is long enough and plain enough (letters and digits, at
// least one of each) and written nowhere else in the input, so that it cannot occur in a problem
// by chance.
std::string WrittenSecret(std::string_view text) {
  const std::size_t key = text.find("\"write_code\"");
  if (key == std::string_view::npos) return {};
  std::size_t i = key + 12;
  while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '\n' || text[i] == '\t')) ++i;
  if (i >= text.size() || text[i] != '"') return {};
  const std::size_t start = ++i;
  while (i < text.size() && text[i] != '"') ++i;
  std::string value(text.substr(start, i - start));
  if (value.size() > 6) value.resize(6);  // a piece of it is a leak too
  bool letter = false, digit = false;
  for (char c : value) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    letter = letter || std::isalpha(static_cast<unsigned char>(c));
    digit = digit || std::isdigit(static_cast<unsigned char>(c));
  }
  const bool once = text.find(value) == start && text.find(value, start + 1) == std::string_view::npos;
  return value.size() == 6 && letter && digit && once ? value : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool asBase = !input.empty() && input[0] == '\0';
  if (asBase) input.remove_prefix(1);
  const std::string text(input);
  const std::string base = asBase ? text : std::string(kBase);
  const std::string user = asBase ? std::string() : text;
  const auto noEnv = [](const char*) -> const char* { return nullptr; };
  const Quillmoor::ReleaseSettings::LoadResult r =
      Quillmoor::ReleaseSettings::FromTexts(base, kBaseName, user, kUserName, noEnv);

  const std::string secret = WrittenSecret(text);
  for (const std::string& problem : r.problems) {
    const bool named = Quillmoor::fuzz::StartsWith(problem, std::string(kBaseName) + ": ") ||
                       Quillmoor::fuzz::StartsWith(problem, std::string(kUserName) + ": ");
    Require(named && problem.find(": ", problem.find(": ") + 2) != std::string::npos, "a problem names its file and field",
            problem);
    Require(secret.empty() || problem.find(secret) == std::string::npos, "a problem never shows the write code", problem);
  }
  if (!asBase) {
    const Quillmoor::ReleaseSettings::LoadResult alone =
        Quillmoor::ReleaseSettings::FromTexts(base, kBaseName, "", kUserName, noEnv);
    for (const auto& [key, value] : r.settings.Values()) {
      Require(alone.settings.IsKnown(key), "the user file sets only keys of the base file", key);
    }
    Require(r.settings.Values().size() == alone.settings.Values().size(), "the user file drops no key");
  }
  const std::string described = r.settings.Describe();
  Require(secret.empty() || described.find(secret) == std::string::npos, "the description never shows the write code");
  return 0;
}
