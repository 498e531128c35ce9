// CameraController and CameraRotator.
#include "scene/camera_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "gameplay/player_controller.h"

namespace Quillmoor {

// Moves the camera in three ways: a spring follow, a shake and a steady turn. Start records the
// height above the ball's target, LateUpdate feeds it to SmoothDamp while the ball lives, and
// velocity carries the spring's speed from frame to frame. The follow stops once the ball is no
// longer living, which leaves the position to CRShake.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime, float dt) {
  const float t = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / t;
  const float k = omega * dt;
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const glm::vec3 d = current - target;
  const glm::vec3 m = (velocity + omega * d) * dt;
  velocity = (velocity - omega * m) * e;
  glm::vec3 r = target + (d + m) * e;
  // A positive dot product means the step went past the target, so it lands there and drops its
  // speed instead of swinging back.
  if (glm::dot(target - current, r - target) > 0.0f) {
    r = target;
    velocity = glm::vec3(0.0f);
  }
  return r;
}

float HeightChangeToFrame(const glm::vec3& position, const glm::quat& rotation, float fovDegrees, const glm::vec3& point,
                          float ndcY) {
  const glm::quat toView = glm::inverse(rotation);
  const glm::vec3 v = toView * (point - position);
  if (v.z >= -1e-4f) return 0.0f;  // behind the lens: no height frames it
  const glm::vec3 up = toView * glm::vec3(0.0f, 1.0f, 0.0f);
  const float nt = ndcY * std::tan(glm::radians(fovDegrees) * 0.5f);
  // The point's view height over its depth equals nt after the camera rises by the answer.
  const float denominator = up.y + nt * up.z;
  if (std::abs(denominator) < 1e-6f) return 0.0f;
  return (v.y + nt * v.z) / denominator;
}

void CameraController::Start() {
  const glm::vec3 c = transform().position();
  const PlayerController* ball = PlayerController::Instance();
  const float t = ball ? ball->TargetY() : 0.0f;
  offset = c - glm::vec3(c.x, t, c.z);
  camera_ = GetComponent<Camera>();
}

void CameraController::Punch() {
  if (punchDepth > 0.0f && punchTime > 0.0f) punchLeft_ = punchTime;
}

void CameraController::LateUpdate() {
  const PlayerController* ball = PlayerController::Instance();
  const Quillmoor::PlayerState state = ball ? ball->PlayerState() : PlayerState::Player_Prepare;
  const bool living = state == PlayerState::Player_Living;
  const bool framed = living || state == PlayerState::Player_CompletedLevel;
  if (!living && punchLeft_ <= 0.0f && punchApplied_ == 0.0f && !framed) return;
  const float dt = Time::DeltaTime();

  // Where the camera stands without the punch.
  glm::vec3 base = transform().position() - glm::vec3(0.0f, punchApplied_, 0.0f);
  if (living) {
    float followY = ball->TargetY();
    // Falling faster than any bounce falls (a smash run, or the drop after one), the last hit
    // ring is well above the ball; following only it, the spring trails out of the picture.
    if (ball->CurrentJumpVel() < -ball->jumpUpVelocity) followY = std::min(followY, ball->BottomY() + ballLead);
    const glm::vec3 target(base.x + offset.x, followY + offset.y, base.z + offset.z);
    base = SmoothDamp(base, target, velocity, smoothTime, dt);
  }
  float punch = 0.0f;
  if (punchLeft_ > 0.0f) {
    punchLeft_ = std::max(0.0f, punchLeft_ - dt);
    const float f = 1.0f - punchLeft_ / punchTime;
    punch = -punchDepth * std::sin(3.14159265f * f);
  }
  punchApplied_ = punch;
  glm::vec3 p = base + glm::vec3(0.0f, punch, 0.0f);
  if (framed && camera_) {
    const glm::vec3 centre = ball->transform().position();
    const float fov = camera_->lens.fieldOfView;
    const glm::quat rotation = transform().rotation();
    // Both edges are tested so a band the ball cannot fit (a punch at the top of a bounce)
    // favours keeping it above the banner.
    const float up = HeightChangeToFrame(p, rotation, fov, centre, frameTop);
    if (up > 0.0f) p.y += up;
    const float down = HeightChangeToFrame(p, rotation, fov, centre, frameBottom);
    if (down < 0.0f) p.y += down;
  }
  transform().SetPosition(p);
}

void CameraController::Shake() { StartRoutine(CRShake()); }

Routine CameraController::CRShake() {
  co_await Seconds{0.15};
  // The rest position is read after the wait, and each jolt is measured from it, so jolts do not
  // add up.
  const glm::vec3 rest = transform().position();
  float remaining = shakeDuration;
  while (remaining > 0.0f) {
    const glm::vec3 p = Random::InsideUnitSphere();
    transform().SetPosition({rest.x + p.x * shakeAmount, rest.y + p.y * shakeAmount, rest.z});
    // decreaseFactor shortens the shake: 0.5 at a factor of 1.5 lasts about 0.33 seconds.
    remaining -= Time::DeltaTime() * decreaseFactor;
    co_await NextFrame{};
  }
  transform().SetPosition(rest);
}

void CameraRotator::Update() { transform().SetEulerAngles(transform().eulerAngles() + glm::vec3(0.0f, -10.0f * Time::DeltaTime(), 0.0f)); }

}  // namespace Quillmoor
