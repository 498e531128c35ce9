// Tests of the preference key table that the app's --pref option relies on to type its values.
// Header-only code from src/progression.
#include "progression/preference_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace Quillmoor {
namespace {

TEST(PreferenceKeys, TableTypesEveryKeyAndNothingElse) {
  EXPECT_EQ(FindPreferenceKeyType(PreferenceKeys::PPK_SAVED_LEVEL), PreferenceValueType::Integer);
  EXPECT_EQ(FindPreferenceKeyType("QMOOR_SAVED_USERNAME"), PreferenceValueType::String);
  EXPECT_EQ(FindPreferenceKeyType(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD), PreferenceValueType::String);
  EXPECT_EQ(FindPreferenceKeyType("QMOOR_TUTORIAL"), PreferenceValueType::Integer);
  EXPECT_EQ(FindPreferenceKeyType("Ball_Red"), std::nullopt) << "per-ball keys are not listed";
  EXPECT_EQ(FindPreferenceKeyType("qmoor_saved_level"), std::nullopt);

  std::set<std::string_view> keys;
  int strings = 0;
  for (const PreferenceKeyInfo& info : kPreferenceKeyTable) {
    EXPECT_TRUE(keys.insert(info.key).second) << "listed twice: " << info.key;
    EXPECT_EQ(info.key.substr(0, 6), "QMOOR_") << info.key;
    strings += info.type == PreferenceValueType::String;
  }
  EXPECT_EQ(strings, 2) << "only the user name and the reward time are text";
}

}  // namespace
}  // namespace Quillmoor
