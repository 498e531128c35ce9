// The stored date-time text of the latest daily reward claim: year, month, day, hour, minute and
// second of the local clock as decimal integers joined by ":", no leading zeros ("2024:3:7:9:5:12").
// Relies on the engine's LocalDateTime.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/time.h"

namespace Quillmoor {

std::string FormatRewardDateTime(const LocalDateTime& t);
// Six ":"-separated decimal fields forming a real calendar date and time; nullopt for anything else
// (a text edited outside the game).
std::optional<LocalDateTime> ParseRewardDateTime(std::string_view text);

}  // namespace Quillmoor
