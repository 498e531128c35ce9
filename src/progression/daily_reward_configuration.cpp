// Day names of the daily reward schedule.
#include "progression/daily_reward_configuration.h"

#include <array>
#include <cstddef>

namespace Quillmoor {

namespace {
// Converts between DayType and its text through one table indexed by the enumerator's value, so
// the names must stay in enum order.
constexpr std::array<std::string_view, kDayTypeCount> kDayNames = {"DAY_1", "DAY_2", "DAY_3", "DAY_4", "DAY_5",
                                                                    "DAY_6", "DAY_7", "DAY_8", "DAY_9"};
}

// No range check is made: day must be one of the nine enumerators.
std::string_view DayTypeName(DayType day) { return kDayNames[static_cast<std::size_t>(day)]; }

std::optional<DayType> DayTypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kDayNames.size(); ++i) {
    if (kDayNames[i] == name) return static_cast<DayType>(i);
  }
  return std::nullopt;
}

}  // namespace Quillmoor
