// EffectManager: the shared take-or-copy rule and the four effect requests.
#include "scene/effect_manager.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "scene/fading_stack_controller.h"
#include "scene/splash_effect_controller.h"

namespace Quillmoor {

void EffectManager::Awake() { Registration::Claim(this); }

void EffectManager::OnDestroy() { Registration::Release(this); }

template <class T>
T* EffectManager::Take(Pool<T>& pool, const Prefab* prefab, const glm::vec3& pos) {
  for (T* effect : pool.list) {
    if (!effect->gameObject().activeSelf()) return effect;
  }
  if (!prefab) return nullptr;
  GameObject* copy = nullptr;
  if (!pool.spare.empty()) {
    copy = pool.spare.back();  // made ahead, untouched since
    pool.spare.pop_back();
    copy->transform().SetPosition(pos);
  } else {
    copy = prefab->Instantiate(pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
  }
  copy->SetActive(false);
  T* effect = copy->template GetComponent<T>();
  pool.list.push_back(effect);
  return effect;
}

template <class T>
void EffectManager::Prepare(Pool<T>& pool, const Prefab* prefab, std::size_t count) {
  if (!prefab) return;
  // Room for the pool to take every one of them without growing its list.
  pool.list.reserve(pool.list.size() + pool.spare.size() + count);
  pool.spare.reserve(pool.spare.size() + count);
  for (std::size_t i = pool.spare.size(); i < count; ++i) {
    GameObject* copy = prefab->Instantiate(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    copy->SetActive(false);
    pool.spare.push_back(copy);
  }
}

void EffectManager::PrepareCopies(const Copies& copies) {
  Prepare(collectCoinItemEffects_, collectCoinItemEffectTemplate, copies.collectCoinItemEffects);
  Prepare(playerExplodedEffects_, playerExplodedEffectTemplate, copies.playerExplodedEffects);
  Prepare(splashEffects_, splashEffectControllerTemplate, copies.splashEffects);
  Prepare(fadingStacks_, fadeStackControllerTemplate, copies.fadingStacks);
  for (GameObject* ghost : fadingStacks_.spare) {
    if (auto* renderer = ghost->GetComponent<MeshRenderer>()) renderer->material();
  }
}

void EffectManager::PlayParticleAt(Pool<ParticleSystem>& pool, const Prefab* prefab, const glm::vec3& pos) {
  ParticleSystem* par = Take(pool, prefab, pos);
  if (!par) return;
  par->transform().SetPosition(pos);
  par->gameObject().SetActive(true);
  StartRoutine(CRPlayParticle(par));
}

void EffectManager::CreateCollectCoinItemEffect(const glm::vec3& pos) {
  PlayParticleAt(collectCoinItemEffects_, collectCoinItemEffectTemplate, pos);
}

void EffectManager::CreatePlayerExplodedEffect(const glm::vec3& pos) {
  PlayParticleAt(playerExplodedEffects_, playerExplodedEffectTemplate, pos);
}

void EffectManager::CreateSplashEffect(const glm::vec3& pos, Transform* parent) {
  SplashEffectController* splash = Take(splashEffects_, splashEffectControllerTemplate, pos);
  if (!splash) return;
  splash->transform().SetPosition(pos);
  splash->transform().SetParent(parent, true);
  splash->gameObject().SetActive(true);
  splash->FadeOut();
}

void EffectManager::CreateFadingStackEffect(const glm::vec3& pos) {
  FadingStackController* ghost = Take(fadingStacks_, fadeStackControllerTemplate, pos);
  if (!ghost) return;
  ghost->transform().SetPosition(pos);
  ghost->gameObject().SetActive(true);
  ghost->StartFade();
}

Routine EffectManager::CRPlayParticle(ParticleSystem* par) {
  par->Play();
  co_await Seconds{2.0};
  par->gameObject().SetActive(false);
}

}  // namespace Quillmoor
