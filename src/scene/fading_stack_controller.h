// FadingStackController: the ghost of a ring smashed in immortal mode: a ring-shaped mesh that
// widens fivefold across the ring's plane while it turns transparent, within 0.3 seconds.
// Relies on MeshRenderer (its private material copy carries the fading colour).
#pragma once

#include "engine/core/component.h"

namespace Quillmoor {

class MeshRenderer;

class FadingStackController : public Component {
 public:
  static constexpr float kFadingTime = 0.3f;

  // Designer data; looked up on the ghost's own object the first time it starts when unset.
  Quillmoor::MeshRenderer* meshRenderer = nullptr;

  void StartFade();
  Routine CRFadeOut();
};

}  // namespace Quillmoor
