// EffectPoolWarmer: the coins per ring down the built tower, the worst window of rings, and the
// reservation.
#include "scene/effect_pool_warmer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_registry.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "scene/effect_manager.h"
#include "scene/fading_stack_controller.h"
#include "scene/pool_manager.h"

namespace Quillmoor {
namespace {

constexpr double kBurstSeconds = 2.0;  // EffectManager::CRPlayParticle
constexpr double kGhostSeconds = FadingStackController::kFadingTime;  // a ghost's life
constexpr double kLongestSplashSeconds = 3.0;                         // SplashEffectController's fade

}  // namespace

std::size_t EffectPoolWarmer::BurstsNeeded(const std::vector<int>& coinsPerRing, std::size_t ringsPerBurst) {
  std::size_t best = 0, sum = 0;
  for (std::size_t i = 0; i < coinsPerRing.size(); ++i) {
    sum += static_cast<std::size_t>(coinsPerRing[i]);
    if (i >= ringsPerBurst) sum -= static_cast<std::size_t>(coinsPerRing[i - ringsPerBurst]);
    best = std::max(best, sum);
  }
  return best;
}

void EffectPoolWarmer::Start() {
  EffectManager* effects = EffectManager::Instance();
  const PoolManager* pool = PoolManager::Instance();
  const PlayerController* ball = PlayerController::Instance();
  const IngameManager* game = IngameManager::Instance();
  if (!effects || !pool || !ball || !game || game->stackVerticalSpace <= 0.0f) return;
  const double ringsPerSecond = std::fabs(ball->fallDownVelocity) / game->stackVerticalSpace;
  // Standing rings from the top down, as they were built; the run starts on any ring.
  coins_.clear();
  for (const StackController* ring : pool->ListStackController()) {
    if (!ring->gameObject().activeSelf()) continue;  // left over from an earlier build
    int n = 0;
    for (const StackPartController* part : ring->stackPartControllers) n += part->Coin() != nullptr;
    coins_.push_back(n);
  }
  const auto window = [&](double seconds) { return static_cast<std::size_t>(std::ceil(seconds * ringsPerSecond)) + 1; };
  EffectManager::Copies copies;
  copies.collectCoinItemEffects = BurstsNeeded(coins_, window(kBurstSeconds));
  copies.fadingStacks = std::min(window(kGhostSeconds), coins_.size());
  // Bounces come fastest when the ball is held just after each one: up at jumpUpVelocity and
  // back under the held pull; a mark fades within 3 seconds. The ball dies at most twice an
  // attempt (one revive).
  const double quickestBounce =
      2.0 * ball->jumpUpVelocity / (PlayerController::kHeldFallFactor * std::fabs(ball->fallDownVelocity));
  copies.splashEffects = static_cast<std::size_t>(std::ceil(kLongestSplashSeconds / quickestBounce)) + 1;
  copies.playerExplodedEffects = 2;
  effects->PrepareCopies(copies);
  // Smashed rings, collected coins and finished marks move to the scene's root during play.
  Scene& scene = SceneManager::ActiveScene();
  std::size_t coins = 0;
  for (int n : coins_) coins += static_cast<std::size_t>(n);
  scene.ReserveRoots(scene.rootCount() + coins_.size() + coins + copies.splashEffects + 8);
  // Splash marks ride on rings; every effect joins the render lists while it plays.
  for (StackController* ring : pool->ListStackController()) {
    ring->gameObject().ReserveChildren(ring->gameObject().childCount() + copies.splashEffects);
  }
  RenderRegistry& lists = RenderRegistry::Get();
  const std::size_t particles = copies.collectCoinItemEffects + copies.playerExplodedEffects + copies.splashEffects;
  lists.particles.Reserve(lists.particles.size() + particles + 16);
  lists.sprites.Reserve(lists.sprites.size() + copies.splashEffects + 16);
}

}  // namespace Quillmoor
