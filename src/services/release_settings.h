// ReleaseSettings: the values that tie a release to outside accounts (leaderboard address and codes,
// ad identifiers, the store page). Three layers, later ones winning: data/release.json beside the game
// (empty defaults; it also lists every known key), release.json in the user's data directory, then
// environment variables named after the key ("leaderboard.base_url" is QUILLMOOR_LEADERBOARD_BASE_URL).
// Nothing is built into the code, and secret values (the leaderboard write code) are never printed:
// problems name keys, never values. Relies on DataReader (nlohmann::json without exceptions).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Quillmoor {

inline constexpr const char* kReleaseSettingsFile = "release.json";

class ReleaseSettings {
 public:
  // Keys the game reads.
  static constexpr const char* kLeaderboardBaseUrl = "leaderboard.base_url";
  static constexpr const char* kLeaderboardWriteCode = "leaderboard.write_code";
  static constexpr const char* kLeaderboardReadCode = "leaderboard.read_code";
  static constexpr const char* kStoreUrl = "store.url";

  using EnvLookup = std::function<const char*(const char* name)>;
  struct LoadResult;

  // contentDir/release.json, then dataDir/release.json (optional), then the environment. Problems
  // (a missing or malformed file, an unknown key) are returned; whatever could be read is kept.
  static LoadResult Load(const std::string& contentDir, const std::string& dataDir, const EnvLookup& env);
  // Layers parsed from texts already read; empty userText means no user file.
  static LoadResult FromTexts(const std::string& baseText, const std::string& baseName, const std::string& userText,
                              const std::string& userName, const EnvLookup& env);

  // The value, empty when unset or unknown.
  std::string Get(std::string_view key) const;
  // Gives an empty or unset key a value the platform knows (the browser's page address for the
  // store page); a value from any layer stays.
  void SetDefault(std::string_view key, std::string value);
  bool IsKnown(std::string_view key) const { return values_.count(std::string(key)) != 0; }
  const std::map<std::string, std::string>& Values() const { return values_; }

  // "leaderboard.base_url" -> "QUILLMOOR_LEADERBOARD_BASE_URL".
  static std::string EnvironmentName(std::string_view key);
  // Keys whose values must never be logged or printed.
  static bool IsSecret(std::string_view key);
  // One line per key for --help style listings: "key = value", secrets as "(set)" or "(empty)".
  std::string Describe() const;

  // The settings the app loaded for game code (null before).
  static void SetCurrent(const ReleaseSettings* settings);
  static const ReleaseSettings* Current();

 private:
  std::map<std::string, std::string> values_;
};

struct ReleaseSettings::LoadResult {
  ReleaseSettings settings;
  std::vector<std::string> problems;
};

}  // namespace Quillmoor
