// Names of the gameplay enumerations and ring sizes by kind.
#include "gameplay/level_configuration.h"

#include <cassert>

namespace Quillmoor {

// Maps the gameplay enumerations to their own names, and ring kinds to segment counts. The
// switches have no default, so a compiler that warns about unhandled enumerators can point out a
// value added without a case. A number outside the enumeration, for instance one cast from bad
// data, drops out of the switch: a name then becomes "?", while a count trips an assert.
std::string_view ToString(IngameState state) {
  switch (state) {
    case IngameState::Ingame_Playing: return "Ingame_Playing";
    case IngameState::Ingame_Revive: return "Ingame_Revive";
    case IngameState::Ingame_GameOver: return "Ingame_GameOver";
    case IngameState::Ingame_CompleteLevel: return "Ingame_CompleteLevel";
  }
  return "?";
}

std::string_view ToString(PlayerState state) {
  switch (state) {
    case PlayerState::Player_Prepare: return "Player_Prepare";
    case PlayerState::Player_Living: return "Player_Living";
    case PlayerState::Player_Died: return "Player_Died";
    case PlayerState::Player_CompletedLevel: return "Player_CompletedLevel";
  }
  return "?";
}

std::string_view ToString(StackType type) {
  switch (type) {
    case StackType::STACK_6_PARTS: return "STACK_6_PARTS";
    case StackType::STACK_8_PARTS: return "STACK_8_PARTS";
    case StackType::STACK_10_PARTS: return "STACK_10_PARTS";
    case StackType::STACK_12_PARTS: return "STACK_12_PARTS";
    case StackType::STACK_16_PARTS: return "STACK_16_PARTS";
  }
  return "?";
}

int PartCount(StackType type) {
  switch (type) {
    case StackType::STACK_6_PARTS: return 6;
    case StackType::STACK_8_PARTS: return 8;
    case StackType::STACK_10_PARTS: return 10;
    case StackType::STACK_12_PARTS: return 12;
    case StackType::STACK_16_PARTS: return 16;
  }
  // With NDEBUG defined the assert disappears and the caller receives 0, so a loop over that
  // ring's segments would not run at all.
  assert(false && "unknown stack type");
  return 0;
}

}  // namespace Quillmoor
