// Designer data of the daily reward schedule (data/daily_rewards.json): one coin amount per day,
// DAY_1 first, at most nine days. Refused whole on the first problem with file, field and reason.
// Relies on DataReader and the DailyRewardConfiguration record.
#pragma once

#include <string>
#include <vector>

#include "progression/daily_reward_configuration.h"

namespace Quillmoor {

inline constexpr const char* kDailyRewardDataFile = "daily_rewards.json";

struct DailyRewardDataResult {
  bool ok = false;
  std::vector<DailyRewardConfiguration> days;
  std::string error;
};

DailyRewardDataResult ParseDailyRewardData(const std::string& text, const std::string& fileName);
DailyRewardDataResult LoadDailyRewardData(const std::string& contentDir);

}  // namespace Quillmoor
