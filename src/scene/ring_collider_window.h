// RingColliderWindow: gives the segments of the few topmost standing rings their physics bodies,
// so that thrown segments hit the rings just below them, while the rest of the tower stays out of
// the physics world (thousands of turning kinematic bodies would cost every step). Relies on the
// pool's rings being listed top-down, as level generation builds them.
#pragma once

#include <cstddef>

#include "engine/core/component.h"

namespace Quillmoor {

class RingColliderWindow : public Component {
 public:
  // Standing rings, counted from the top, whose segments take part in physics.
  int ringsBelow = 5;

 protected:
  void LateUpdate() override;

 private:
  std::size_t first_ = 0;  // no ring before this one still stands
};

}  // namespace Quillmoor
