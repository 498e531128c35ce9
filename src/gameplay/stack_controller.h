// StackController: one ring of the tower. Initialised by level generation (deadly segments,
// materials, coins, turn), asked by the ball for its top and its nearest segment, and smashed:
// it leaves the pole, throws its segments and one second later switches itself off, whole again.
// Relies on its segments, the ball's position and the splash marks it may carry.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor {

class SplashEffectController;
class StackPartController;

class StackController : public Component {
 public:
  // Designer data.
  Quillmoor::StackType stackType = Quillmoor::StackType::STACK_6_PARTS;
  std::vector<StackPartController*> stackPartControllers;  // one per position; the first gives the height

  StackController() { splashScratch_.reserve(8); }  // more marks than a ring carries at once

  Quillmoor::StackType StackType() const { return stackType; }
  bool IsShattered() const { return isShattered_; }

  void OnInit(const StackParams& stackParams);
  void ShatterAllParts();
  Routine CRDisableObject();
  // The segment whose box centre is nearest the ball (the first of equals); null when all are
  // 1000 or more away.
  StackPartController* GetClosestStackPart() const;
  // World height of the top surface, and the ring's height, from the first segment's box.
  float GetTopYAxis() const;
  float GetYSize() const;

 private:
  bool isShattered_ = false;
  // A generator of this ring's own for the coin places, reseeded at every initialisation.
  RandomGenerator coinRandom_;
  std::array<std::uint32_t, kStackPartIndexCount> sortKeys_{};
  std::array<int, kStackPartIndexCount> sortOrder_{};
  std::vector<SplashEffectController*> splashScratch_;
};

}  // namespace Quillmoor
