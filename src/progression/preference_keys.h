// PreferenceKeys: the names of every persistent key of the game, and the value type each one holds.
// Header-only; relies on the storage module's PreferenceValueType. Per-ball keys (the ball's own name)
// are not listed: they are integers named by the designer data.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/storage/preference_value.h"

namespace Quillmoor {

class PreferenceKeys {
 public:
  static constexpr std::string_view PPK_SAVED_LEVEL = "QMOOR_SAVED_LEVEL";
  static constexpr std::string_view PPK_SAVED_USER_NAME = "QMOOR_SAVED_USERNAME";
  static constexpr std::string_view PPK_TOTAL_COINS = "QMOOR_TOTAL_COINS";
  static constexpr std::string_view PPK_SOUND = "QMOOR_SOUND";
  static constexpr std::string_view PPK_MUSIC = "QMOOR_MUSIC";
  static constexpr std::string_view PPK_SELECTED_CHARACTER = "QMOOR_CURRENT_CHARACTER_INDEX";
  static constexpr std::string_view PPK_IS_CLAIMED_LAST_REWARD = "QMOOR_IS_CLAIMED_LAST_REWARD";
  static constexpr std::string_view PPK_SAVED_DAY_TIME_OF_LATEST_REWARD = "QMOOR_SAVED_DAY_TIME_OF_LATEST_REWARD";
  static constexpr std::string_view PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX =
      "QMOOR_SAVED_DAILY_REWARD_CONFIGURATION_INDEX";
  static constexpr std::string_view PPK_TUTORIAL = "QMOOR_TUTORIAL";
  // 1 or missing: a break and a death vibrate where the device can; 0: they never do.
  static constexpr std::string_view PPK_VIBRATION = "QMOOR_VIBRATION";
};

struct PreferenceKeyInfo {
  std::string_view key;
  PreferenceValueType type;
};

inline constexpr std::array<PreferenceKeyInfo, 11> kPreferenceKeyTable = {{
    {PreferenceKeys::PPK_SAVED_LEVEL, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_SAVED_USER_NAME, PreferenceValueType::String},
    {PreferenceKeys::PPK_TOTAL_COINS, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_SOUND, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_MUSIC, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_SELECTED_CHARACTER, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD, PreferenceValueType::String},
    {PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_TUTORIAL, PreferenceValueType::Integer},
    {PreferenceKeys::PPK_VIBRATION, PreferenceValueType::Integer},
}};

// The type a listed key holds; nullopt for keys the table does not list (such as per-ball keys).
constexpr std::optional<PreferenceValueType> FindPreferenceKeyType(std::string_view key) {
  for (const PreferenceKeyInfo& info : kPreferenceKeyTable)
    if (info.key == key) return info.type;
  return std::nullopt;
}

}  // namespace Quillmoor
