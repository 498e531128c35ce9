// The saved level as the game uses it: a stored value out of range (hand-edited, or from an older
// build) is brought into range where it is read, and the increment stops at the top.
#pragma once

#include <limits>
#include <vector>

#include "gameplay/level_configuration.h"

namespace Quillmoor {

class PreferenceStore;

// The data must serve every level up to here (the last record ends at the largest int, excluded).
inline constexpr int kHighestPlayableLevel = std::numeric_limits<int>::max() - 1;

// `stored` brought into 1..highest.
int ClampSavedLevel(int stored, int highest = kHighestPlayableLevel);

// The highest level the records serve without a gap from level 1 (0 when level 1 is not served).
int HighestServedLevel(const std::vector<LevelConfiguration>& records);

// PPK_SAVED_LEVEL read with 1 when absent, brought into range.
int ReadSavedLevel(const PreferenceStore& store, int highest = kHighestPlayableLevel);

// The level saved after completing `level`: one more, never beyond `highest`.
int LevelAfter(int level, int highest = kHighestPlayableLevel);

}  // namespace Quillmoor
