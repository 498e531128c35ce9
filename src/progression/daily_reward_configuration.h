// DayType and DailyRewardConfiguration: the days of the daily reward schedule and one designer
// record per day (its coin amount). Plain data; the schedule itself is in data/daily_rewards.json.
#pragma once

#include <optional>
#include <string_view>

namespace Quillmoor {

enum class DayType { DAY_1 = 0, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7, DAY_8, DAY_9 };
inline constexpr int kDayTypeCount = 9;

// "DAY_1" ... "DAY_9".
std::string_view DayTypeName(DayType day);
std::optional<DayType> DayTypeFromName(std::string_view name);

class DailyRewardConfiguration {
 public:
  DailyRewardConfiguration() = default;
  DailyRewardConfiguration(Quillmoor::DayType day, int coins) : dayType(day), coinAmount(coins) {}

  Quillmoor::DayType DayType() const { return dayType; }
  int CoinAmount() const { return coinAmount; }

  // Designer data.
  Quillmoor::DayType dayType = Quillmoor::DayType::DAY_1;
  int coinAmount = 0;
};

}  // namespace Quillmoor
