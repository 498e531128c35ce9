// CameraController: keeps the camera at a fixed height above the ring the ball last hit, gliding
// with a critically damped spring after all per-frame updates while the ball lives, and shakes it
// when the ball dies. A ball that falls well below that ring (a smash run) is followed itself, and
// a guard keeps its centre inside a band of the camera's vertical view, so it never leaves the
// picture or slips under the HUD or the banner. Each break gives a short downward punch.
// CameraRotator: a slow decorative turn about the vertical axis.
// Relies on the ball's TargetY, position and state, and on a Camera on the same object for the guard.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class Camera;

// One smooth-damp step per component with the overshoot guard on the whole vector; `velocity`
// is updated in place. No speed limit.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime, float dt);

// How far to move a camera along world Y so that `point` appears at vertical view position `ndcY`
// (-1 bottom .. 1 top), for a camera at `position` with `rotation` and vertical field of view
// `fovDegrees`. Zero when the point lies behind the camera.
float HeightChangeToFrame(const glm::vec3& position, const glm::quat& rotation, float fovDegrees, const glm::vec3& point,
                          float ndcY);

class CameraController : public Component {
 public:
  // Designer data.
  float smoothTime = 0.25f;
  float shakeDuration = 0.5f;
  float shakeAmount = 0.25f;
  float decreaseFactor = 1.5f;
  glm::vec3 offset{0.0f};
  glm::vec3 velocity{0.0f};
  // A ball falling faster than a bounce and more than this below the last hit ring is followed itself.
  float ballLead = 1.5f;
  // The band of the vertical view (-1 bottom .. 1 top) the ball's centre is kept in while it
  // lives or bounces on the platform: under the HUD, above the banner, at every screen shape
  // (the lens's field of view is vertical, so the band does not depend on the width).
  float frameTop = 0.5f;
  float frameBottom = -0.52f;
  // The punch of a break: the camera dips this far and springs back within punchTime.
  float punchDepth = 0.0f;
  float punchTime = 0.12f;

  void Shake();
  Routine CRShake();
  // A short dip of the camera; a new punch restarts it.
  void Punch();
  // How far the punch moves the camera right now (zero when none runs).
  float PunchOffset() const { return punchApplied_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Guard(const glm::vec3& ballCentre);

  Camera* camera_ = nullptr;
  float punchLeft_ = 0.0f;
  float punchApplied_ = 0.0f;
};

class CameraRotator : public Component {
 protected:
  void Update() override;
};

}  // namespace Quillmoor
