// StackController: ring initialisation, smash, switch-off and the ball's queries.
#include "gameplay/stack_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/player_controller.h"
#include "gameplay/stack_part_controller.h"
#include "scene/splash_effect_controller.h"

namespace Quillmoor {

// Readies a ring for play and later takes it apart. OnInit marks the segments deadly or normal,
// hands out coins and turns the ring; ShatterAllParts raises the shattered flag, frees the ring
// and its segments, and leaves CRDisableObject to lower the flag and switch the object off. The
// queries measure the segments' world boxes.
void StackController::OnInit(const StackParams& stackParams) {
  for (StackPartController* part : stackPartControllers) {
    const bool deadly = std::find(stackParams.ListDeadlyPartIndex.begin(), stackParams.ListDeadlyPartIndex.end(),
                                  part->StackPartIndex()) != stackParams.ListDeadlyPartIndex.end();
    part->SetDeadlyPart(deadly);
    part->SetMaterial(deadly ? stackParams.DeadlyPartMaterial : stackParams.NormalPartMaterial);
  }

  const int coins = Random::Range(stackParams.MinCoinAmount, stackParams.MaxCoinAmount);
  const int parts = static_cast<int>(stackPartControllers.size());
  // A draw at or above the segment count gives each segment one coin: with 6 segments, a draw of 8
  // places 6.
  if (coins < parts) {
    // Sorting by keys from a generator of the ring's own picks `coins` distinct segments
    // uniformly, without touching the shared source.
    coinRandom_.Seed(Random::NextSeed());
    for (int i = 0; i < parts; ++i) {
      sortKeys_[static_cast<std::size_t>(i)] = coinRandom_.NextU32() >> 1;
      sortOrder_[static_cast<std::size_t>(i)] = i;
    }
    // With keys 50, 10, 30 and two coins the order becomes 1, 2, 0, so segments 1 and 2 get them.
    std::stable_sort(sortOrder_.begin(), sortOrder_.begin() + parts,
                     [this](int a, int b) { return sortKeys_[static_cast<std::size_t>(a)] < sortKeys_[static_cast<std::size_t>(b)]; });
    for (int k = 0; k < coins; ++k) stackPartControllers[static_cast<std::size_t>(sortOrder_[static_cast<std::size_t>(k)])]->CreateCoinItem();
  } else {
    for (StackPartController* part : stackPartControllers) part->CreateCoinItem();
  }

  transform().SetEulerAngles({0.0f, stackParams.YAngle, 0.0f});
}

void StackController::ShatterAllParts() {
  isShattered_ = true;
  transform().SetParent(nullptr, true);
  for (StackPartController* part : stackPartControllers) part->Shatter();
  StartRoutine(CRDisableObject());
}

Routine StackController::CRDisableObject() {
  splashScratch_.clear();
  gameObject().GetComponentsInChildren<SplashEffectController>(splashScratch_);
  // Splash marks leave before the wait, so switching the ring off does not take them along.
  for (SplashEffectController* splash : splashScratch_) splash->transform().SetParent(nullptr, true);
  splashScratch_.clear();
  co_await Seconds{1.0};
  isShattered_ = false;
  gameObject().SetActive(false);
}

StackPartController* StackController::GetClosestStackPart() const {
  PlayerController* ball = PlayerController::Instance();
  if (!ball) return nullptr;
  const glm::vec3 ballPos = ball->transform().position();
  StackPartController* best = nullptr;
  float limit = 1000.0f;
  for (StackPartController* part : stackPartControllers) {
    const float d = glm::distance(part->GetCenterMeshPosition(), ballPos);
    if (d < limit) {
      best = part;
      // The limit shrinks to the best distance so far: with 3, 2 and 2 the second segment wins, as
      // the third is not below 2.
      limit = d;
    }
  }
  return best;
}

// Takes the ring's origin as its mid-height: at y 10 with height 2 the top is 11.
float StackController::GetTopYAxis() const { return transform().position().y + GetYSize() * 0.5f; }

float StackController::GetYSize() const {
  // The ring must have at least one segment, and the first must have a renderer.
  const MeshRenderer* renderer = stackPartControllers.front()->MeshRenderer();
  return renderer->bounds().size().y;
}

}  // namespace Quillmoor
