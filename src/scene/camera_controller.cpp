// CameraController and CameraRotator.
#include "scene/camera_controller.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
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

void CameraController::Start() {
  const glm::vec3 c = transform().position();
  const PlayerController* ball = PlayerController::Instance();
  const float t = ball ? ball->TargetY() : 0.0f;
  // x and z cancel out, leaving only height: a camera at y 9 with a target at 4 gives (0, 5, 0),
  // so the follow is purely vertical.
  offset = c - glm::vec3(c.x, t, c.z);
}

void CameraController::LateUpdate() {
  const PlayerController* ball = PlayerController::Instance();
  if (!ball || ball->PlayerState() != PlayerState::Player_Living) return;
  const glm::vec3 c = transform().position();
  const glm::vec3 target(c.x + offset.x, ball->TargetY() + offset.y, c.z + offset.z);
  transform().SetPosition(SmoothDamp(c, target, velocity, smoothTime, Time::DeltaTime()));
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
