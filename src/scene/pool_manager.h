// PoolManager: the Ingame scene's supply of rings and coin items, made from templates on demand
// and never destroyed. An object is free exactly when its own active flag is off; a request takes
// the first free one in order of creation. Also answers the ball's question: the topmost ring
// still standing. Relies on the ring and coin components and on Prefab copies.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor {

class CoinController;
class Prefab;
class StackController;

class PoolManager : public Component {
 public:
  using Registration = Singleton<PoolManager, SingletonRule::NewestWins>;
  static PoolManager* Instance() { return Registration::Instance(); }

  // Designer data: the coin template and one ring template per kind (the first gives the height).
  const Prefab* coinControllerTemplate = nullptr;
  std::vector<const Prefab*> stackControllerTemplates;

  // Height of one ring: the first ring template's GetYSize().
  float GetStackYSize() const;
  // A ring of that kind, inactive, as it was left.
  StackController* GetStackController(StackType stackType);
  // A coin item, inactive.
  CoinController* GetCoinController();
  // The standing ring (active, not shattered) with the greatest world Y; the first created wins
  // ties; null when none stands.
  StackController* GetClosestStack() const;

  const std::vector<CoinController*>& ListCoinController() const { return listCoinController_; }
  const std::vector<StackController*>& ListStackController() const { return listStackController_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<CoinController*> listCoinController_;
  std::vector<StackController*> listStackController_;
};

}  // namespace Quillmoor
