// CoinController: a coin item on a ring segment. It spins while shown and, when its segment
// shatters, is collected: sound, one more coin for the level, a burst, and back to the pool.
// Relies on the sound service, the wallet and the effect manager.
#pragma once

#include "engine/core/component.h"

namespace Quillmoor {

class CoinController : public Component {
 public:
  // Designer data: the child that carries the visible mesh and spins.
  Transform* meshTrans = nullptr;

  void OnInit();
  Routine CRRotate();
  void OnCollected();

  float SpinSpeed() const { return spinSpeed_; }

 private:
  float spinSpeed_ = 0.0f;
};

}  // namespace Quillmoor
