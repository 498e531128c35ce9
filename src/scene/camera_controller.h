// CameraController: keeps the camera at a fixed height above the ring the ball last hit, gliding
// with a critically damped spring after all per-frame updates while the ball lives, and shakes it
// when the ball dies. CameraRotator: a slow decorative turn about the vertical axis.
// Relies on the ball's TargetY and state.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

// One smooth-damp step per component with the overshoot guard on the whole vector; `velocity`
// is updated in place. No speed limit.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime, float dt);

class CameraController : public Component {
 public:
  // Designer data.
  float smoothTime = 0.25f;
  float shakeDuration = 0.5f;
  float shakeAmount = 0.25f;
  float decreaseFactor = 1.5f;
  glm::vec3 offset{0.0f};
  glm::vec3 velocity{0.0f};

  void Shake();
  Routine CRShake();

 protected:
  void Start() override;
  void LateUpdate() override;
};

class CameraRotator : public Component {
 protected:
  void Update() override;
};

}  // namespace Quillmoor
