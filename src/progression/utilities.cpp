// Utilities: tutorial flag and countdown text. Relies on the preference store.
#include "progression/utilities.h"

#include <cmath>
#include <cstdint>

#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"

namespace Quillmoor {

// Two stateless helpers, one reading the tutorial flag, where a missing key counts as 0 and so
// gives false, and one splitting a number of seconds into clock fields.
bool Utilities::IsShowTutorial() { return PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_TUTORIAL, 0) == 1; }

std::string Utilities::SecondsToTimeFormat(double seconds) {
  // Hours and minutes use the truncated count: 7384.2 becomes 7384, giving 2 hours and 184 / 60 =
  // 3 minutes.
  const auto t = static_cast<std::int64_t>(seconds);
  const std::int64_t hours = t / 3600;
  const std::int64_t minutes = (t % 3600) / 60;
  const auto secs = static_cast<std::int64_t>(std::nearbyint(std::fmod(seconds, 60.0)));
  return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(secs);
}

}  // namespace Quillmoor
