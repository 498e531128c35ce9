// EffectPoolWarmer: right after the level is built (its Start follows the in-game controller's),
// has the effect manager copy ahead as many effects as play can need at once, so play copies no
// template. A coin burst lasts 2 seconds and a ring ghost 0.3, and the ball passes at most
// |fallDownVelocity| / stackVerticalSpace rings a second: the bursts needed are the coins on the
// most coin-laden run of rings the ball can smash within 2 seconds.
// Relies on the pool's rings, the ball, the in-game controller and EffectManager::PrepareCopies.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/component.h"

namespace Quillmoor {

class EffectPoolWarmer : public Component {
 public:
  // Most coin bursts alive at once for this tower (`coinsPerRing` from the top down) when
  // `ringsPerBurst` rings can be smashed while one burst lasts.
  static std::size_t BurstsNeeded(const std::vector<int>& coinsPerRing, std::size_t ringsPerBurst);

 protected:
  void Start() override;

 private:
  std::vector<int> coins_;
};

}  // namespace Quillmoor
