// AutoplayBot: plays a level by itself through the same pointer input a player uses. After the
// frame's updates it predicts the ball's next held frame: it holds while the ring it would land
// on is safe under the ball (or immortal mode will still be on) and releases otherwise, so the
// ball bounces until a safe segment turns under it. Deterministic for a seeded run.
// Relies on the ball, the pool and the ring's segments; queues input for the next frame.
#pragma once

#include "engine/core/component.h"

namespace Quillmoor {

class StackController;

class AutoplayBot : public Component {
 public:
  // Degrees added on each side of a deadly segment: the pole's turn within a frame and the
  // difference between segment sectors and nearest box centres.
  float safetyMarginDegrees = 8.0f;

  bool holding() const { return holding_; }
  // Whether the ball, were it over `ring` now, would be over a deadly segment (with the margin).
  bool IsDangerous(const StackController& ring) const;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void SetHolding(bool hold);
  bool holding_ = false;
};

}  // namespace Quillmoor
