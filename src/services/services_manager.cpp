// ServicesManager: the first-survives rule on creation. Relies on Singleton<FirstWins>.
#include "services/services_manager.h"

#include "engine/core/scene.h"
#include "engine/core/singleton.h"

namespace Quillmoor {

using ServicesSlot = Singleton<ServicesManager, SingletonRule::FirstWins>;

ServicesManager* ServicesManager::Instance() { return ServicesSlot::Instance(); }

void ServicesManager::Awake() {
  // A copy is gone after Claim (with its services and whatever they subscribed to); the survivor
  // moves to the scene that outlives loads. The slot is never released: a dead holder reads as null.
  if (!ServicesSlot::Claim(this)) return;
  SceneManager::DontDestroyOnLoad(gameObject());
}

}  // namespace Quillmoor
