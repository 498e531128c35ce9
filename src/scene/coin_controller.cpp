// CoinController: the spin routine and collection.
#include "scene/coin_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "gameplay/service_access.h"
#include "progression/coin_manager.h"
#include "scene/effect_manager.h"
#include "services/sound_manager.h"

namespace Quillmoor {

// Takes a coin from display to collection. OnInit starts the spin routine, which turns the mesh
// each frame until it finds the object inactive; OnCollected switches the object off and so ends
// it. A coin shown again therefore needs OnInit again.
void CoinController::OnInit() { StartRoutine(CRRotate()); }

Routine CoinController::CRRotate() {
  spinSpeed_ = Random::Range(200.0f, 300.0f);
  const glm::vec3 start = meshTrans->localEulerAngles();
  // The angle is summed here rather than read back from the transform, and the starting x and z
  // are written unchanged each frame.
  float y = start.y;
  for (;;) {
    if (!gameObject().activeSelf()) co_return;
    y += spinSpeed_ * Time::DeltaTime();
    meshTrans->SetLocalEulerAngles({start.x, y, start.z});
    co_await NextFrame{};
  }
}

void CoinController::OnCollected() {
  if (SoundManager* sound = Services::Sound()) sound->PlaySound(sound->CollectCoinItem());
  if (CoinManager* coins = Services::Coins()) {
    const int collected = coins->CollectedCoins();
    // Index 1 with a delay of exactly 0 takes the wallet's immediate path, with no easing and no
    // Rewarded clip.
    coins->StartRoutine(coins->CRUpdateCoins(1, collected, collected + 1, 0.0f));
    if (Trace::Enabled()) TraceLine("coin").Add("collected", collected + 1).Emit();
  } else if (Trace::Enabled()) {
    TraceLine("coin").Emit();
  }
  // The burst takes the mesh's position before the coin is detached and switched off.
  if (EffectManager* effects = EffectManager::Instance()) effects->CreateCollectCoinItemEffect(meshTrans->position());
  transform().SetParent(nullptr, true);
  gameObject().SetActive(false);
}

}  // namespace Quillmoor
