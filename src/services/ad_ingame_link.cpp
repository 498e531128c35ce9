// AdIngameLink over IngameManager's static event and its registered instance.
#include "services/ad_ingame_link.h"

#include <cassert>

#include "gameplay/ingame_manager.h"

namespace Quillmoor::AdIngameLink {

// Forwards to the in-game controller. The event is static, so subscribing needs no instance, while
// the revive functions go through the registered instance.
EventToken SubscribeStateChanged(std::function<void(IngameState)> handler) {
  return IngameManager::IngameStateChanged.Subscribe(std::move(handler));
}

void UnsubscribeStateChanged(EventToken token) { IngameManager::IngameStateChanged.Unsubscribe(token); }

bool IsReviveOffered() {
  IngameManager* ingame = IngameManager::Instance();
  return ingame && ingame->IngameState() == IngameState::Ingame_Revive;
}

void ContinueGame() {
  assert(IsReviveOffered());
  // The instance is used without a null test, so the caller must have checked IsReviveOffered()
  // first; asserts vanish when NDEBUG is defined.
  IngameManager::Instance()->SetContinueGame();
}

void GameOver() {
  assert(IsReviveOffered());
  IngameManager::Instance()->GameOver();
}

}  // namespace Quillmoor::AdIngameLink
