// Formatting and strict parsing of the reward date-time text. Relies on ToLocalSeconds for the
// calendar check.
#include "progression/reward_date_time.h"

#include <array>
#include <cstdint>

namespace Quillmoor {

std::string FormatRewardDateTime(const LocalDateTime& t) {
  return std::to_string(t.year) + ":" + std::to_string(t.month) + ":" + std::to_string(t.day) + ":" +
         std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

std::optional<LocalDateTime> ParseRewardDateTime(std::string_view text) {
  std::array<int, 6> fields{};
  std::size_t field = 0;
  std::size_t digits = 0;
  std::int64_t value = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ':') {
      if (digits == 0 || field >= fields.size()) return std::nullopt;
      fields[field++] = static_cast<int>(value);
      digits = 0;
      value = 0;
      continue;
    }
    const char c = text[i];
    if (c < '0' || c > '9' || ++digits > 9) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (field != fields.size()) return std::nullopt;
  const LocalDateTime t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
  // A real date: the calendar round trip keeps every field (30 February or hour 25 would move).
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  if (FromLocalSeconds(ToLocalSeconds(t)) != t) return std::nullopt;
  return t;
}

}  // namespace Quillmoor
