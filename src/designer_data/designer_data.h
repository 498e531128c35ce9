// All the designer data a run needs, read and checked in one place: the game refuses to start on
// exactly what --check-data refuses, with the same lines. Relies on the level, ball, daily reward,
// wallet and ad rule readers.
#pragma once

#include <string>
#include <vector>

#include "builders/services_object.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor {

struct DesignerDataResult {
  std::vector<LevelConfiguration> levels;
  ServicesContent services;  // adRules filled in; sounds and release settings are the caller's
  // Every problem, one line each, "<file>: <field>: <reason>": a file that does not parse, and
  // every rule of the designer's that the data breaks. Empty when the data can be played.
  std::vector<std::string> problems;
};

DesignerDataResult LoadDesignerData(const std::string& contentDir);

}  // namespace Quillmoor
