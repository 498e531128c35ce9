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

// Serves requests for short effects from one pool per kind. Each request goes through Take, then
// places, activates and starts the effect. An inactive object is the only mark of a free effect,
// so switching it off is what returns it to its pool. CRPlayParticle does that for particle
// systems, while splash marks and ghosts are started through their own controllers. PrepareCopies
// stocks spares that Take uses before it copies a template.
void EffectManager::Awake() { Registration::Claim(this); }

void EffectManager::OnDestroy() { Registration::Release(this); }

// The result is inactive on every path, and the caller must activate it before the next Take on
// the same list, or the same effect is handed out twice. Returns null only when nothing is free
// and there is no template, even if spares exist.
template <class T>
T* EffectManager::Take(std::vector<T*>& list, std::vector<GameObject*>& spare, const Prefab* prefab, const glm::vec3& pos) {
  for (T* effect : list) {
    if (!effect->gameObject().activeSelf()) return effect;
  }
  if (!prefab) return nullptr;
  GameObject* copy = nullptr;
  if (!spare.empty()) {
    copy = spare.back();  // made ahead, untouched since
    spare.pop_back();
    copy->transform().SetPosition(pos);
  } else {
    copy = prefab->Instantiate(pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
  }
  copy->SetActive(false);
  T* effect = copy->template GetComponent<T>();
  // The copy joins the pool for good, so later requests find it in the search above. Its root must
  // carry T, as that search dereferences each entry.
  list.push_back(effect);
  return effect;
}

void EffectManager::Prepare(std::vector<GameObject*>& spare, const Prefab* prefab, std::size_t count) {
  if (!prefab) return;
  spare.reserve(count);
  // Tops the spares up to count rather than adding count: 3 spares and a count of 5 make 2 copies.
  while (spare.size() < count) {
    GameObject* copy = prefab->Instantiate(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    copy->SetActive(false);
    spare.push_back(copy);
  }
}

void EffectManager::PrepareCopies(const Copies& copies) {
  Prepare(spareCollectCoinItemEffect_, collectCoinItemEffectTemplate, copies.collectCoinItemEffects);
  Prepare(sparePlayerExplodedEffect_, playerExplodedEffectTemplate, copies.playerExplodedEffects);
  Prepare(spareSplashEffect_, splashEffectControllerTemplate, copies.splashEffects);
  Prepare(spareFadingStack_, fadeStackControllerTemplate, copies.fadingStacks);
  // Room for each pool to take all of its copies without growing its list.
  listCollectCoinItemEffect_.reserve(listCollectCoinItemEffect_.size() + spareCollectCoinItemEffect_.size());
  listPlayerExplodedEffect_.reserve(listPlayerExplodedEffect_.size() + sparePlayerExplodedEffect_.size());
  listSplashEffect_.reserve(listSplashEffect_.size() + spareSplashEffect_.size());
  listFadingStack_.reserve(listFadingStack_.size() + spareFadingStack_.size());
  for (GameObject* ghost : spareFadingStack_) {
    // material() is called for its side effect and the result is dropped; a ghost without a
    // renderer is passed over.
    if (auto* renderer = ghost->GetComponent<MeshRenderer>()) renderer->material();
  }
}

void EffectManager::PlayParticleAt(std::vector<ParticleSystem*>& list, std::vector<GameObject*>& spare,
                                   const Prefab* prefab, const glm::vec3& pos) {
  ParticleSystem* par = Take(list, spare, prefab, pos);
  if (!par) return;
  // A reused effect still stands where it last played, as Take places only new copies and spares,
  // so the position is set here for all cases.
  par->transform().SetPosition(pos);
  par->gameObject().SetActive(true);
  StartRoutine(CRPlayParticle(par));
}

void EffectManager::CreateCollectCoinItemEffect(const glm::vec3& pos) {
  PlayParticleAt(listCollectCoinItemEffect_, spareCollectCoinItemEffect_, collectCoinItemEffectTemplate, pos);
}

void EffectManager::CreatePlayerExplodedEffect(const glm::vec3& pos) {
  PlayParticleAt(listPlayerExplodedEffect_, sparePlayerExplodedEffect_, playerExplodedEffectTemplate, pos);
}

void EffectManager::CreateSplashEffect(const glm::vec3& pos, Transform* parent) {
  SplashEffectController* splash = Take(listSplashEffect_, spareSplashEffect_, splashEffectControllerTemplate, pos);
  if (!splash) return;
  splash->transform().SetPosition(pos);
  // A reused mark may still hang under the ring of its previous use, so each request sets the
  // parent anew.
  splash->transform().SetParent(parent, true);
  splash->gameObject().SetActive(true);
  splash->FadeOut();
}

void EffectManager::CreateFadingStackEffect(const glm::vec3& pos) {
  FadingStackController* ghost = Take(listFadingStack_, spareFadingStack_, fadeStackControllerTemplate, pos);
  if (!ghost) return;
  ghost->transform().SetPosition(pos);
  ghost->gameObject().SetActive(true);
  ghost->StartFade();
}

Routine EffectManager::CRPlayParticle(ParticleSystem* par) {
  par->Play();
  // The instance stays busy for the whole wait: bursts at 0, 1 and 1.5 seconds need three
  // instances, and one at 2.5 can reuse the first. kBurstSeconds in effect_pool_warmer.cpp repeats
  // this length to size the spares, so change both together.
  co_await Seconds{2.0};
  par->gameObject().SetActive(false);
}

}  // namespace Quillmoor
