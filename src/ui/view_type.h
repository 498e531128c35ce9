// ViewType: the game's eight views, in the order the view manager creates them.
#pragma once

#include <cstdint>
#include <string_view>

namespace Quillmoor {

// Numbers the game's views from 0 and turns a value into its enumerator's own name, at compile
// time if asked.
enum class ViewType : std::int32_t {
  HOME_VIEW = 0,
  LEADERBOARD_VIEW = 1,
  DAILY_REWARD_VIEW = 2,
  LOADING_VIEW = 3,
  INGAME_VIEW = 4,
  REVIVE_VIEW = 5,
  ENDGAME_VIEW = 6,
  CHARACTER_VIEW = 7,
};

constexpr std::string_view ToString(ViewType type) {
  switch (type) {
    case ViewType::HOME_VIEW: return "HOME_VIEW";
    case ViewType::LEADERBOARD_VIEW: return "LEADERBOARD_VIEW";
    case ViewType::DAILY_REWARD_VIEW: return "DAILY_REWARD_VIEW";
    case ViewType::LOADING_VIEW: return "LOADING_VIEW";
    case ViewType::INGAME_VIEW: return "INGAME_VIEW";
    case ViewType::REVIVE_VIEW: return "REVIVE_VIEW";
    case ViewType::ENDGAME_VIEW: return "ENDGAME_VIEW";
    case ViewType::CHARACTER_VIEW: return "CHARACTER_VIEW";
  }
  // Reached only by a number with no enumerator, such as 8 cast to ViewType, which the fixed
  // underlying type allows.
  return "?";
}

}  // namespace Quillmoor
