// The Ingame scene's start-up sequence: read the level, pick its record, resolve the random
// ranges, build the tower from pooled rings, stretch the pole, move the platform, start the pole
// and, when the tutorial has been seen, start play shortly after.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/preference_store.h"
#include "gameplay/center_pole_controller.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay/service_access.h"
#include "gameplay/stack_controller.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "progression/saved_level.h"
#include "progression/utilities.h"
#include "scene/pool_manager.h"

namespace Quillmoor {

// Turns the level number into a playable tower in one pass. The matching record supplies the
// music, colours, time limit and the ball's and pole's parameters, and its blocks go in random
// order into listStackBlockParams_. Both the pole stretch and the ring loop read that list, so it
// has to be filled before either. When no record matches, those steps are skipped, but the trace
// and the delayed start still run.
void IngameManager::BuildLevel() {
  Time::SetTargetFrameRate(60);
  if (CoinManager* coins = Services::Coins()) coins->SetCollectedCoins(0);
  StartRoutine(CRShowViewWithDelay(ViewType::INGAME_VIEW, 0.0f));
  isRevived_ = false;
  if (confettiEffectsTrans) confettiEffectsTrans->gameObject().SetActive(false);
  // Ring positions run down from here: with a stackVerticalSpace of 2 the first three rings sit at
  // y -5, -7 and -9.
  nextStackPosition_ = glm::vec3(0.0f, -5.0f, 0.0f);

  currentLevel_ = testingLevel != 0 ? testingLevel
                                    : ReadSavedLevel(PreferenceStore::Instance(), HighestServedLevel(listLevelConfiguration));

  const LevelConfiguration* record = nullptr;
  for (const LevelConfiguration& c : listLevelConfiguration) {
    // The upper bound is exclusive, so neighbouring records may share a number: with ranges 1 to 5
    // and 5 to 10, level 5 takes the second.
    if (c.MinLevel() <= currentLevel_ && currentLevel_ < c.MaxLevel()) {
      record = &c;
      break;
    }
  }

  PoolManager* pool = PoolManager::Instance();
  if (record) {
    backgroundMusic_ = record->BackgroundMusicClip();
    // A windowed run builds the loop while the player looks at the level.
    PrepareMusic(backgroundMusic_);
    if (backgroundMaterial) {
      backgroundMaterial->SetColor("_TopColor", record->BackgroundTopColor());
      backgroundMaterial->SetColor("_BottomColor", record->BackgroundBottomColor());
    }
    totalTimeToComplete_ =
        static_cast<float>(Random::Range(record->MinTimeToCompleteLevel(), record->MaxTimeToCompleteLevel()));

    PlayerParams playerParams;
    playerParams.StackBreakToActiveImmortalMode = record->StackBreakToActiveImmortalMode();
    playerParams.ImmortalModeActiveTime = record->ImmortalModeActiveTime();
    if (PlayerController* ball = PlayerController::Instance()) ball->SetupParams(playerParams);

    // Shuffle by rejection: draw until every block index has come up once.
    const std::vector<StackConfiguration>& blocks = record->ListStackConfiguration();
    const int blockCount = static_cast<int>(blocks.size());
    std::vector<int> order;
    order.reserve(blocks.size());
    while (static_cast<int>(order.size()) < blockCount) {
      // r later indexes blocks, so the upper bound has to be exclusive. A repeated draw is thrown
      // away: with 3 blocks, draws of 2, 2, 0, 1 give the order 2, 0, 1.
      const int r = Random::Range(0, blockCount);
      if (std::find(order.begin(), order.end(), r) == order.end()) order.push_back(r);
    }

    for (int k : order) {
      const StackConfiguration& s = blocks[static_cast<std::size_t>(k)];
      StackBlockParams b;
      b.StackType = s.StackType();
      b.StackAmount = Random::Range(s.MinStackAmount(), s.MaxStackAmount());
      b.InitStackAngle = s.InitStackAngle();
      b.AngleUpdateAmount = static_cast<float>(s.AngleUpdateAmount());
      b.MinCoinAmount = s.MinCoinAmount();
      b.MaxCoinAmount = s.MaxCoinAmount();
      b.NormalPartColor = s.NormalPartColor();
      b.DeadlyPartColor = s.DeadlyPartColor();
      b.ListDeadlyPartIndex = s.ListDeadlyPartIndex();
      listStackBlockParams_.push_back(std::move(b));
    }

    if (centerPoleMesh) {
      const float ringHeight = pool ? pool->GetStackYSize() : 0.0f;
      const float d = stackVerticalSpace;
      const float p = centerPoleMesh->transform().position().y;
      float h = 0.0f;
      for (const StackBlockParams& b : listStackBlockParams_) {
        // A block of n rings has n ring heights and n - 1 gaps of d - ringHeight. With d 2 and
        // ringHeight 0.5, 20 rings take 28.5 + 10 = 38.5 and 30 rings take 43.5 + 15 = 58.5.
        h += (d - ringHeight) * static_cast<float>(b.StackAmount - 1) + ringHeight * static_cast<float>(b.StackAmount);
      }
      // Adds the gaps between blocks, the pole's own height p and a fixed 5.5. Blocks of 38.5 and
      // 58.5 with one gap of 1.5 make 98.5, so at p = 0 the scale is 104.
      h += (d - ringHeight) * static_cast<float>(static_cast<int>(listStackBlockParams_.size()) - 1) + p + 5.5f;
      centerPoleMesh->transform().SetLocalScale({1.0f, h, 1.0f});
      if (bottomPoleMesh) {
        // The box has to be read after the scaling above, since the platform hangs one full pole
        // height below p.
        const float boxHeight = centerPoleMesh->bounds().size().y;
        bottomPoleMesh->transform().SetLocalPosition({0.0f, p - boxHeight, 0.0f});
      }
    }

    if (centerPoleController) {
      CenterPoleData poleData;
      poleData.MinRotateSpeed = record->MinRotateSpeed();
      poleData.MaxRotateSpeed = record->MaxRotateSpeed();
      poleData.MinRotateTime = record->MinRotateTime();
      poleData.MaxRotateTime = record->MaxRotateTime();
      centerPoleController->OnInit(poleData);
    }
  }

  for (const StackBlockParams& b : listStackBlockParams_) {
    // Each block colours its own copies, which leaves the base materials and the other blocks
    // untouched. A missing base falls back to a default Material.
    auto normal = std::make_shared<Material>(normalPartMaterial ? *normalPartMaterial : Material());
    normal->SetColor(b.NormalPartColor);
    auto deadly = std::make_shared<Material>(deadlyPartMaterial ? *deadlyPartMaterial : Material());
    deadly->SetColor(b.DeadlyPartColor);
    for (int i = 0; i < b.StackAmount; ++i) {
      StackParams params;
      params.MinCoinAmount = b.MinCoinAmount;
      params.MaxCoinAmount = b.MaxCoinAmount;
      // i restarts at 0 in each block, so the twist does too: from an angle of 10 with a step of
      // 2, the fourth ring stands at 16.
      params.YAngle = b.InitStackAngle + b.AngleUpdateAmount * static_cast<float>(i);
      params.ListDeadlyPartIndex = *b.ListDeadlyPartIndex;
      params.DeadlyPartMaterial = deadly;
      params.NormalPartMaterial = normal;
      StackController* ring = pool ? pool->GetStackController(b.StackType) : nullptr;
      // A ring that can't be had leaves nextStackPosition_ alone, so the next one takes its place,
      // though the angle still advances with i.
      if (!ring) continue;
      // Parenting comes before SetLocalPosition because the local position is measured from the
      // new parent.
      if (centerPoleController) ring->transform().SetParent(&centerPoleController->transform(), true);
      ring->transform().SetLocalPosition(nextStackPosition_);
      ring->gameObject().SetActive(true);
      ring->OnInit(params);
      nextStackPosition_ = ring->transform().position() + glm::vec3(0.0f, -stackVerticalSpace, 0.0f);
    }
  }

  if (Trace::Enabled()) {
    TraceLine("level_started")
        .Add("level", currentLevel_)
        .Add("rings", TotalRings())
        .Add("blocks", static_cast<int>(listStackBlockParams_.size()))
        .Add("time_limit", totalTimeToComplete_)
        .Add("record", record != nullptr)
        .Emit();
  }

  if (Utilities::IsShowTutorial()) Invoke([this] { StartGame(); }, 0.15);
}

}  // namespace Quillmoor
