// Designer data of the levels (data/levels.json): reading it into LevelConfiguration records,
// and the designer's rules that --check-data enforces. Relies on nlohmann::json, used without
// exceptions; every problem names the file, the field and the reason.
#pragma once

#include <string>
#include <vector>

#include "gameplay/level_configuration.h"

namespace Quillmoor {

inline constexpr const char* kLevelDataFile = "levels.json";

struct LevelDataResult {
  bool ok = false;
  std::vector<LevelConfiguration> levels;
  std::string error;  // "<file>: <field>: <reason>" when !ok
};

// Parses the text of a level file. `fileName` only labels errors. A field that is absent keeps
// the value a new record has; an unknown field, a wrong type or an out-of-range value refuses
// the whole file.
LevelDataResult ParseLevelData(const std::string& text, const std::string& fileName);
// Reads and parses <contentDir>/levels.json.
LevelDataResult LoadLevelData(const std::string& contentDir);

// The rules the game trusts the designer to keep: every level from 1 up to the largest int32
// covered, at least one block per record, minimums at most their maximums, phases longer than
// 0, an immortal-mode threshold of at least 1, and deadly positions that the block's ring kind
// has. One line per problem, each "<file>: <field>: <reason>"; empty when all is well.
std::vector<std::string> CheckLevelRules(const std::vector<LevelConfiguration>& levels, const std::string& fileName);

// The configuration sets have no clip of their own; a level record's music is the loop of its
// place in the list (records share the loops in turn).
MusicClipRef MusicForRecordIndex(int recordIndex);

}  // namespace Quillmoor
