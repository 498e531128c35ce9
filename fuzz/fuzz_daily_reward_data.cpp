// Fuzzes the daily reward schedule loader: a refusal names the file and the field; an accepted
// schedule has 1 to 9 days running DAY_1, DAY_2, ... in order with 0 or more coins each, and writes
// back to a file that parses to the same schedule. Relies on the schedule loader.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "designer_data/daily_reward_data.h"
#include "fuzz_checks.h"

namespace {

using Json = nlohmann::json;
using Quillmoor::fuzz::Require;

constexpr const char* kFile = "fuzz/daily_rewards.json";

Json Write(const std::vector<Quillmoor::DailyRewardConfiguration>& days) {
  Json list = Json::array();
  for (std::size_t i = 0; i < days.size(); ++i) {
    Require(static_cast<std::size_t>(days[i].dayType) == i, "days run in order from DAY_1");
    Require(days[i].coinAmount >= 0, "coin amounts are 0 or more");
    list.push_back({{"day", std::string(Quillmoor::DayTypeName(days[i].dayType))}, {"coins", days[i].coinAmount}});
  }
  return {{"days", list}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Quillmoor::DailyRewardDataResult r = Quillmoor::ParseDailyRewardData(text, kFile);
  if (!r.ok) {
    Require(r.days.empty(), "a refused file gives no days");
    Require(Quillmoor::fuzz::IsProblemLine(r.error, kFile, {"days"}), "a refusal names the file, the field and the reason",
            r.error);
    return 0;
  }
  Require(!r.days.empty() && r.days.size() <= static_cast<std::size_t>(Quillmoor::kDayTypeCount), "1 to 9 days");
  const std::string written = Write(r.days).dump();
  const Quillmoor::DailyRewardDataResult back = Quillmoor::ParseDailyRewardData(written, kFile);
  Require(back.ok, "what was read writes back to a file that parses", back.error);
  Require(Write(back.days).dump() == written, "what was read writes back to the same days", written);
  return 0;
}
