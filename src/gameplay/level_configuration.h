// The designer's level records (LevelConfiguration, StackConfiguration), the four records that
// level generation resolves from them, and the enumerations the gameplay core shares.
// Plain data; relies only on glm for colours (RGBA floats 0..1).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace Quillmoor {

class Material;

enum class IngameState : std::int32_t { Ingame_Playing = 0, Ingame_Revive = 1, Ingame_GameOver = 2, Ingame_CompleteLevel = 3 };
enum class PlayerState : std::int32_t { Player_Prepare = 0, Player_Living = 1, Player_Died = 2, Player_CompletedLevel = 3 };
enum class StackType : std::int32_t { STACK_6_PARTS = 0, STACK_8_PARTS = 1, STACK_10_PARTS = 2, STACK_12_PARTS = 3, STACK_16_PARTS = 4 };
// Position of a segment in its ring; a ring of n segments uses 0..n-1.
enum class StackPartIndex : std::int32_t {
  STACK_PART_0, STACK_PART_1, STACK_PART_2, STACK_PART_3, STACK_PART_4, STACK_PART_5, STACK_PART_6, STACK_PART_7,
  STACK_PART_8, STACK_PART_9, STACK_PART_10, STACK_PART_11, STACK_PART_12, STACK_PART_13, STACK_PART_14, STACK_PART_15,
};
inline constexpr int kStackTypeCount = 5;
inline constexpr int kStackPartIndexCount = 16;

// The enumeration value's own name ("Ingame_CompleteLevel", "STACK_8_PARTS"), for traces and data.
std::string_view ToString(IngameState state);
std::string_view ToString(PlayerState state);
std::string_view ToString(StackType type);
// Segments of a ring of that kind: 6, 8, 10, 12 or 16.
int PartCount(StackType type);

// A level's music: which generated loop plays (none when negative). Resolved to a clip when play
// starts, so that only the chosen level's loop is ever synthesised.
struct MusicClipRef {
  int loop = -1;
  bool operator==(const MusicClipRef&) const = default;
};

// One block of consecutive rings, as the designer wrote it.
class StackConfiguration {
 public:
  Quillmoor::StackType stackType = Quillmoor::StackType::STACK_6_PARTS;
  int minStackAmount = 20;
  int maxStackAmount = 20;
  float initStackAngle = 0.0f;
  int angleUpdateAmount = 2;
  int minCoinAmount = 1;
  int maxCoinAmount = 3;
  glm::vec4 normalPartColor{1.0f};
  glm::vec4 deadlyPartColor{1.0f};
  // Shared with every StackBlockParams resolved from this block.
  std::shared_ptr<std::vector<StackPartIndex>> listDeadlyPartIndex = std::make_shared<std::vector<StackPartIndex>>();

  Quillmoor::StackType StackType() const { return stackType; }
  int MinStackAmount() const { return minStackAmount; }
  int MaxStackAmount() const { return maxStackAmount; }
  float InitStackAngle() const { return initStackAngle; }
  int AngleUpdateAmount() const { return angleUpdateAmount; }
  int MinCoinAmount() const { return minCoinAmount; }
  int MaxCoinAmount() const { return maxCoinAmount; }
  const glm::vec4& NormalPartColor() const { return normalPartColor; }
  const glm::vec4& DeadlyPartColor() const { return deadlyPartColor; }
  const std::shared_ptr<std::vector<StackPartIndex>>& ListDeadlyPartIndex() const { return listDeadlyPartIndex; }
};

// The look, time limit, immortal-mode rule, pole rule and blocks of a range of levels
// [minLevel, maxLevel).
class LevelConfiguration {
 public:
  int minLevel = 1;
  int maxLevel = 1;
  glm::vec4 backgroundTopColor{1.0f};
  glm::vec4 backgroundBottomColor{1.0f};
  MusicClipRef backgroundMusicClip;
  int minTimeToCompleteLevel = 0;
  int maxTimeToCompleteLevel = 0;
  int stackBreakToActiveImmortalMode = 6;
  float immortalModeActiveTime = 4.0f;
  float minRotateSpeed = 30.0f;
  float maxRotateSpeed = 100.0f;
  float minRotateTime = 30.0f;
  float maxRotateTime = 60.0f;
  std::vector<StackConfiguration> listStackConfiguration;

  int MinLevel() const { return minLevel; }
  int MaxLevel() const { return maxLevel; }
  const glm::vec4& BackgroundTopColor() const { return backgroundTopColor; }
  const glm::vec4& BackgroundBottomColor() const { return backgroundBottomColor; }
  MusicClipRef BackgroundMusicClip() const { return backgroundMusicClip; }
  int MinTimeToCompleteLevel() const { return minTimeToCompleteLevel; }
  int MaxTimeToCompleteLevel() const { return maxTimeToCompleteLevel; }
  int StackBreakToActiveImmortalMode() const { return stackBreakToActiveImmortalMode; }
  float ImmortalModeActiveTime() const { return immortalModeActiveTime; }
  float MinRotateSpeed() const { return minRotateSpeed; }
  float MaxRotateSpeed() const { return maxRotateSpeed; }
  float MinRotateTime() const { return minRotateTime; }
  float MaxRotateTime() const { return maxRotateTime; }
  const std::vector<StackConfiguration>& ListStackConfiguration() const { return listStackConfiguration; }
};

// One resolved block.
struct StackBlockParams {
  Quillmoor::StackType StackType = Quillmoor::StackType::STACK_6_PARTS;
  int StackAmount = 0;
  float InitStackAngle = 0.0f;
  float AngleUpdateAmount = 0.0f;
  int MinCoinAmount = 0;
  int MaxCoinAmount = 0;
  glm::vec4 NormalPartColor{0.0f};
  glm::vec4 DeadlyPartColor{0.0f};
  std::shared_ptr<std::vector<StackPartIndex>> ListDeadlyPartIndex;  // the configuration's own list
};

// What one ring receives when it is initialised.
struct StackParams {
  float YAngle = 0.0f;
  int MinCoinAmount = 0;
  int MaxCoinAmount = 0;
  std::vector<StackPartIndex> ListDeadlyPartIndex;  // this ring's own copy
  std::shared_ptr<Material> DeadlyPartMaterial;     // shared by the block's rings
  std::shared_ptr<Material> NormalPartMaterial;
};

struct CenterPoleData {
  float MinRotateSpeed = 0.0f;
  float MaxRotateSpeed = 0.0f;
  float MinRotateTime = 0.0f;
  float MaxRotateTime = 0.0f;
};

struct PlayerParams {
  int StackBreakToActiveImmortalMode = 0;
  float ImmortalModeActiveTime = 0.0f;
};

}  // namespace Quillmoor
