// EffectManager: the Ingame scene's four pools of short effects (coin burst, ball explosion,
// splash mark, ring ghost). A request takes the first free effect in order of creation or copies
// the template, places it and starts it; every effect switches itself off when done.
// Relies on ParticleSystem, the two effect controllers and Prefab copies.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace Quillmoor {

class FadingStackController;
class GameObject;
class ParticleSystem;
class Prefab;
class SplashEffectController;

class EffectManager : public Component {
 public:
  using Registration = Singleton<EffectManager, SingletonRule::NewestWins>;
  static EffectManager* Instance() { return Registration::Instance(); }

  // Designer data: templates whose roots carry the named component.
  const Prefab* collectCoinItemEffectTemplate = nullptr;  // ParticleSystem
  const Prefab* playerExplodedEffectTemplate = nullptr;   // ParticleSystem
  const Prefab* splashEffectControllerTemplate = nullptr;  // SplashEffectController
  const Prefab* fadeStackControllerTemplate = nullptr;     // FadingStackController

  void CreateCollectCoinItemEffect(const glm::vec3& pos);
  void CreatePlayerExplodedEffect(const glm::vec3& pos);
  // The mark moves with `parent` from then on.
  void CreateSplashEffect(const glm::vec3& pos, Transform* parent);
  void CreateFadingStackEffect(const glm::vec3& pos);
  // Plays a pooled particle system and switches its object off 2 seconds later.
  Routine CRPlayParticle(ParticleSystem* par);

  // Copies of the templates made ahead of need and kept out of the pools: a request that finds
  // no free effect takes one of these as its copy instead of copying the template then, so the
  // pools grow exactly as before but play that needs no more copies allocates nothing. Ghost
  // copies get their private material now.
  struct Copies {
    std::size_t collectCoinItemEffects = 0, playerExplodedEffects = 0, splashEffects = 0, fadingStacks = 0;
  };
  void PrepareCopies(const Copies& copies);

  const std::vector<ParticleSystem*>& ListCollectCoinItemEffect() const { return listCollectCoinItemEffect_; }
  const std::vector<ParticleSystem*>& ListPlayerExplodedEffect() const { return listPlayerExplodedEffect_; }
  const std::vector<SplashEffectController*>& ListSplashEffect() const { return listSplashEffect_; }
  const std::vector<FadingStackController*>& ListFadingStack() const { return listFadingStack_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // One kind's pool, its copies made ahead and its template.
  template <class T>
  T* Take(std::vector<T*>& list, std::vector<GameObject*>& spare, const Prefab* prefab, const glm::vec3& pos);
  static void Prepare(std::vector<GameObject*>& spare, const Prefab* prefab, std::size_t count);
  void PlayParticleAt(std::vector<ParticleSystem*>& list, std::vector<GameObject*>& spare, const Prefab* prefab,
                      const glm::vec3& pos);

  std::vector<ParticleSystem*> listCollectCoinItemEffect_;
  std::vector<ParticleSystem*> listPlayerExplodedEffect_;
  std::vector<SplashEffectController*> listSplashEffect_;
  std::vector<FadingStackController*> listFadingStack_;
  std::vector<GameObject*> spareCollectCoinItemEffect_, sparePlayerExplodedEffect_, spareSplashEffect_, spareFadingStack_;
};

}  // namespace Quillmoor
