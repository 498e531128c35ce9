// CharacterInforController: unlock state, colours and the two rotation routines. Relies on
// MeshRenderer, PreferenceStore, the wallet (through the service holder) and the sound service.
#include "progression/character_infor_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/preference_store.h"
#include "progression/coin_manager.h"
#include "services/services_manager.h"
#include "services/sound_manager.h"

namespace Quillmoor {

namespace {
constexpr float kUnlockCountDelay = 0.15f;
}

std::shared_ptr<Mesh> CharacterInforController::BallMesh() const {
  return meshFilter ? meshFilter->sharedMesh() : nullptr;
}

std::shared_ptr<Material> CharacterInforController::Material() const {
  return meshRenderer ? meshRenderer->sharedMaterial() : nullptr;
}

bool CharacterInforController::IsUnlocked() const { return PreferenceStore::Instance().GetInt(characterName, 0) == 1; }

void CharacterInforController::Awake() {
  if (characterPrice == 0) {
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetInt(characterName, 1);
    store.Save();
  }
  ApplyColor(IsUnlocked() ? unlockedColor : lockedColor);
}

void CharacterInforController::ApplyColor(const glm::vec4& color) {
  // Awake runs before the new copy is activated, so the walk takes every renderer and keeps those whose
  // objects are switched on up to the ball itself.
  std::vector<MeshRenderer*> renderers;
  gameObject().GetComponentsInChildren(renderers, true);
  for (MeshRenderer* r : renderers) {
    bool switchedOn = true;
    for (const GameObject* o = &r->gameObject(); o && switchedOn; o = o == &gameObject() ? nullptr : o->parent()) {
      switchedOn = o->activeSelf();
    }
    if (switchedOn) r->material().SetColor(color);
  }
}

void CharacterInforController::Unlock() {
  PreferenceStore& store = PreferenceStore::Instance();
  store.SetInt(characterName, 1);
  store.Save();
  ServicesManager* services = ServicesManager::Instance();
  if (services && services->SoundManager()) services->SoundManager()->PlaySound(services->SoundManager()->Unlock());
  if (services && services->CoinManager()) services->CoinManager()->RemoveTotalCoins(characterPrice, kUnlockCountDelay);
  ApplyColor(unlockedColor);
}

void CharacterInforController::RotateThisCharacter(float speed) { StartRoutine(CRRotate(speed)); }

Routine CharacterInforController::CRRotate(float speed) {
  struct Spinning {
    int& count;
    explicit Spinning(int& c) : count(c) { ++count; }
    ~Spinning() { --count; }
  } spinning(spins_);
  for (;;) {
    glm::vec3 angles = transform().eulerAngles();
    angles.y += speed * Time::DeltaTime();
    transform().SetEulerAngles(angles);
    co_await NextFrame{};
  }
}

void CharacterInforController::ResetRotation(float speed) {
  StopAllRoutines();
  StartRoutine(CRResetRotation(speed));
}

Routine CharacterInforController::CRResetRotation(float speed) {
  // eulerAngles reads back in 0..360, so the blend runs through the angles as read.
  const glm::vec3 start = transform().eulerAngles();
  const glm::vec3 end(0.0f);
  const float duration = std::abs(end.y - start.y) / speed;
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += Time::DeltaTime();
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    transform().SetEulerAngles(start + (end - start) * t);
    co_await NextFrame{};
  }
}

void CharacterInforController::MoveByVector(const glm::vec3& dir) { transform().SetPosition(transform().position() + dir); }

}  // namespace Quillmoor
