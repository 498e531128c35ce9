// Reading data/daily_rewards.json. Days must run DAY_1, DAY_2, ... in order: the view reads a day's
// number back from its label, so a gap or a repeat would mark the wrong days as claimed.
#include "designer_data/daily_reward_data.h"

#include "engine/data/data_reader.h"

namespace Quillmoor {

// Turns the day list into DailyRewardConfiguration records whose position equals their day's
// enumeration value. Each entry is checked for shape, then for its label, then for its place in
// the run, and the first failure ends the loop and empties the list. LoadDailyRewardData only adds
// the reading of the file in front.
DailyRewardDataResult ParseDailyRewardData(const std::string& text, const std::string& fileName) {
  DailyRewardDataResult result;
  DataReader r(fileName);
  DataJson doc;
  if (!r.Parse(text, doc) || !r.Object(doc, "") || !r.OnlyKnown(doc, "", {"days"})) {
    result.error = r.error();
    return result;
  }
  const DataJson* list = r.Require(doc, "", "days");
  if (list && !list->is_array()) r.Fail("days", "expected a list");
  // r.ok() also guards list, which is null when "days" is missing. The 9 in the message is written
  // by hand and must follow kDayTypeCount.
  if (r.ok() && (list->empty() || list->size() > static_cast<std::size_t>(kDayTypeCount))) {
    r.Fail("days", "needs from 1 to 9 days, has " + std::to_string(list->size()));
  }
  for (std::size_t i = 0; r.ok() && i < list->size(); ++i) {
    const DataJson& item = (*list)[i];
    const std::string path = DataReader::Index("days", i);
    std::string day;
    DailyRewardConfiguration config;
    if (!r.Object(item, path) || !r.OnlyKnown(item, path, {"day", "coins"}) || !r.Require(item, path, "day") ||
        !r.Require(item, path, "coins") || !r.String(item, path, "day", day) ||
        !r.Int(item, path, "coins", config.coinAmount, 0)) {
      break;
    }
    const std::optional<DayType> type = DayTypeFromName(day);
    if (!type) {
      r.Fail(DataReader::Join(path, "day"), "expected DAY_1 to DAY_9, got \"" + day + "\"");
    } else if (static_cast<std::size_t>(*type) != i) {
      r.Fail(DataReader::Join(path, "day"), "expected " + std::string(DayTypeName(static_cast<DayType>(i))) +
                                                " here (days run in order), got \"" + day + "\"");
    }
    config.dayType = type.value_or(DayType::DAY_1);
    result.days.push_back(config);
  }
  if (!r.ok()) {
    result.days.clear();
    result.error = r.error();
    return result;
  }
  result.ok = true;
  return result;
}

DailyRewardDataResult LoadDailyRewardData(const std::string& contentDir) {
  const std::string path = contentDir + "/" + kDailyRewardDataFile;
  std::string text, reason;
  if (!ReadDataFile(path, text, reason)) {
    DailyRewardDataResult result;
    result.error = path + ": (file): " + reason;
    return result;
  }
  return ParseDailyRewardData(text, path);
}

}  // namespace Quillmoor
