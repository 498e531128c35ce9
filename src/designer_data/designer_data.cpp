// One reading of the designer data for the game and for --check-data.
#include "designer_data/designer_data.h"

#include <utility>

#include "designer_data/ad_data.h"
#include "designer_data/level_data.h"

namespace Quillmoor {

// Reads levels, services content and ad rules in turn and gathers their problems in one list. A
// failure in one does not stop the next, so a single run reports on all of them.
DesignerDataResult LoadDesignerData(const std::string& contentDir) {
  DesignerDataResult result;
  LevelDataResult levels = LoadLevelData(contentDir);
  if (levels.ok) {
    result.problems = CheckLevelRules(levels.levels, contentDir + "/" + kLevelDataFile);
    result.levels = std::move(levels.levels);
  } else {
    result.problems.push_back(std::move(levels.error));
  }
  ServicesContentResult services = LoadServicesContent(contentDir, /*checkRules*/ true);
  for (std::string& p : services.problems) result.problems.push_back(std::move(p));
  result.services = std::move(services.content);
  AdRulesResult adRules = LoadAdRules(contentDir);
  if (adRules.ok) {
    // This must follow the assignment of services.content above, which would otherwise overwrite
    // the ad rules.
    result.services.adRules = adRules.rules;
  } else {
    result.problems.push_back(std::move(adRules.error));
  }
  return result;
}

}  // namespace Quillmoor
