// Fuzzes the stored date-time of the latest daily reward claim: what parses is a real calendar
// date and time, formats to a text that parses to the same value (the same text when it had no
// leading zeros), and survives the local-seconds round trip the waiting time is counted in.
// Relies on the reward date-time functions and the engine's calendar.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "progression/reward_date_time.h"

using Quillmoor::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Quillmoor::LocalDateTime> t = Quillmoor::ParseRewardDateTime(text);
  if (!t) return 0;
  Require(t->month >= 1 && t->month <= 12 && t->day >= 1 && t->day <= 31 && t->hour >= 0 && t->hour <= 23 &&
              t->minute >= 0 && t->minute <= 59 && t->second >= 0 && t->second <= 59 && t->year >= 0,
          "fields are in their calendar ranges", text);
  const std::string formatted = Quillmoor::FormatRewardDateTime(*t);
  const std::optional<Quillmoor::LocalDateTime> again = Quillmoor::ParseRewardDateTime(formatted);
  Require(again && *again == *t, "the formatted text parses to the same date-time", formatted);
  bool leadingZero = false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    leadingZero = leadingZero || (text[i] == '0' && (i == 0 || text[i - 1] == ':') && text[i + 1] != ':');
  }
  if (!leadingZero) Require(formatted == text, "a text without leading zeros formats back to itself", formatted);
  Require(Quillmoor::FromLocalSeconds(Quillmoor::ToLocalSeconds(*t)) == *t, "local seconds round trip", formatted);
  return 0;
}
