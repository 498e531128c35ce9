// Designer data of the selectable balls (data/balls.json): name (also the ball's unlock key), price,
// look and colours, in shop order. Parsing refuses the whole file on the first problem, naming the
// file, the field and the reason; the shop's rules (first ball free, rising prices) are checked apart.
// Relies on DataReader and the procedural ball looks.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "meshes/ball_meshes.h"

namespace Quillmoor {

inline constexpr const char* kBallDataFile = "balls.json";

struct BallDefinition {
  std::string name;
  int price = 0;
  BallStyle style;                                // the look and its two pattern colours
  glm::vec4 lockedColor{0.0f, 0.0f, 0.0f, 1.0f};  // material colour while locked
  glm::vec4 unlockedColor{0.5f, 0.5f, 0.5f, 1.0f};  // material colour once unlocked, as it plays
};

struct BallDataResult {
  bool ok = false;
  std::vector<BallDefinition> balls;
  std::string error;  // "<file>: <field>: <reason>" when !ok
};

// `fileName` only labels errors.
BallDataResult ParseBallData(const std::string& text, const std::string& fileName);
// Reads and parses <contentDir>/balls.json.
BallDataResult LoadBallData(const std::string& contentDir);
// The designer's rules: the first ball free, every later price above the one before. One line per
// problem, "<file>: <field>: <reason>"; empty when all is well.
std::vector<std::string> CheckBallRules(const std::vector<BallDefinition>& balls, const std::string& fileName);

}  // namespace Quillmoor
