// PoolManager: linear first-free searches over lists that only grow.
#include "scene/pool_manager.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "gameplay/stack_controller.h"
#include "scene/coin_controller.h"

namespace Quillmoor {

// Hands out rings and coins by scanning its lists for an object that is switched off, and copies a
// template only when the scan finds none. Nothing marks a returned object as taken: the caller
// must activate it before asking again, or the same one comes back.
void PoolManager::Awake() { Registration::Claim(this); }

void PoolManager::OnDestroy() { Registration::Release(this); }

// Reads the template itself, so it works before any ring has been copied. The template list must
// not be empty, since front() has no valid result then.
float PoolManager::GetStackYSize() const {
  return stackControllerTemplates.front()->GetComponent<StackController>()->GetYSize();
}

StackController* PoolManager::GetStackController(StackType stackType) {
  for (StackController* ring : listStackController_) {
    if (!ring->gameObject().activeSelf() && ring->StackType() == stackType) return ring;
  }
  for (const Prefab* prefab : stackControllerTemplates) {
    if (prefab->GetComponent<StackController>()->StackType() != stackType) continue;
    GameObject* copy = prefab->Instantiate(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    // Switched off so that a new copy reaches the caller in the same state as a reused one.
    copy->SetActive(false);
    StackController* ring = copy->GetComponent<StackController>();
    listStackController_.push_back(ring);
    return ring;
  }
  return nullptr;  // no template of that kind: the designer data must hold one per kind used
}

CoinController* PoolManager::GetCoinController() {
  for (CoinController* coin : listCoinController_) {
    if (!coin->gameObject().activeSelf()) return coin;
  }
  GameObject* copy = coinControllerTemplate->Instantiate(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
  copy->SetActive(false);
  CoinController* coin = copy->GetComponent<CoinController>();
  listCoinController_.push_back(coin);
  return coin;
}

StackController* PoolManager::GetClosestStack() const {
  StackController* best = nullptr;
  float bestY = 0.0f;
  for (StackController* ring : listStackController_) {
    if (!ring->gameObject().activeSelf() || ring->IsShattered()) continue;
    const float y = ring->transform().position().y;
    // The test of best comes first because bestY starts at 0: without it, rings at -3 and -5 would
    // both lose to that 0 and none would be found.
    if (!best || y > bestY) {
      best = ring;
      bestY = y;
    }
  }
  return best;
}

}  // namespace Quillmoor
