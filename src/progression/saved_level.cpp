// Range rules of the saved level.
#include "progression/saved_level.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"

namespace Quillmoor {

int ClampSavedLevel(int stored, int highest) { return std::clamp(stored, 1, std::max(1, highest)); }

int HighestServedLevel(const std::vector<LevelConfiguration>& records) {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  for (const LevelConfiguration& c : records) {
    if (c.MinLevel() < c.MaxLevel()) ranges.emplace_back(c.MinLevel(), c.MaxLevel());
  }
  std::sort(ranges.begin(), ranges.end());
  std::int64_t next = 1;  // first level not yet known to be served
  for (const auto& [lo, hi] : ranges) {
    if (lo > next) break;
    next = std::max(next, hi);
  }
  return static_cast<int>(next - 1);
}

int ReadSavedLevel(const PreferenceStore& store, int highest) {
  return ClampSavedLevel(store.GetInt(PreferenceKeys::PPK_SAVED_LEVEL, 1), highest);
}

int LevelAfter(int level, int highest) {
  const int clamped = ClampSavedLevel(level, highest);
  return clamped < highest ? clamped + 1 : clamped;
}

}  // namespace Quillmoor
