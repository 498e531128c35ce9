// Range rules of the saved level.
#include "progression/saved_level.h"

#include <algorithm>
#include <cstdint>

#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"

namespace Quillmoor {

int ClampSavedLevel(int stored, int highest) { return std::clamp(stored, 1, std::max(1, highest)); }

int HighestServedLevel(const std::vector<LevelConfiguration>& records) {
  // Grown to a fixed point rather than sorted into a list: a level's end calls this, and play
  // allocates nothing per frame. A few dozen records make the repeated pass cheap.
  std::int64_t next = 1;  // first level not yet known to be served
  for (bool grew = true; grew;) {
    grew = false;
    for (const LevelConfiguration& c : records) {
      if (c.MinLevel() < c.MaxLevel() && c.MinLevel() <= next && c.MaxLevel() > next) {
        next = c.MaxLevel();
        grew = true;
      }
    }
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
