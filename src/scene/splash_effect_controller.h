// SplashEffectController: the mark a bounce leaves on a ring: a flat sprite that fades out over
// 1 to 3 seconds and a puff of dust. It rides on its ring until it is done or the ring shatters.
// Relies on SpriteRenderer and ParticleSystem.
#pragma once

#include "engine/core/component.h"

namespace Quillmoor {

class ParticleSystem;
class SpriteRenderer;

class SplashEffectController : public Component {
 public:
  // Designer data.
  SpriteRenderer* spriteRenderer = nullptr;
  ParticleSystem* dustEffect = nullptr;

  void FadeOut();
  Routine CRFadeOut();

  float FadingTime() const { return fadingTime_; }

 private:
  float fadingTime_ = 0.0f;
};

}  // namespace Quillmoor
