// ThrownPartCuller: the view planes a descending camera only moves away from, the free-flight
// test against each, and the switch-off of pieces that pass it.
#include "gameplay/thrown_part_culler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "scene/pool_manager.h"

namespace Quillmoor {
namespace {

// A smashed ring switches itself off this long after the smash, with its pieces.
constexpr float kPieceLifetime = 1.0f;

}  // namespace

bool StaysOutside(const glm::vec4& plane, const glm::vec3& centre, float radius, const glm::vec3& velocity,
                  const glm::vec3& gravity, float drag, float seconds) {
  const glm::vec3 n(plane);
  // f(t): the sphere's farthest reach toward the inside; it stays out while f < 0. f is a sum
  // of a line and an exponential (a parabola without drag), so its largest value on [0, T] is at
  // an end or where it turns.
  const float f0 = glm::dot(n, centre) + plane.w + radius;
  const float a = glm::dot(n, velocity), b = glm::dot(n, gravity);
  auto f = [&](float t) {
    if (drag < 1e-4f) return f0 + a * t + 0.5f * b * t * t;
    const float grown = (1.0f - std::exp(-drag * t)) / drag;
    return f0 + a * grown + b / drag * (t - grown);
  };
  if (f0 >= 0.0f || f(seconds) >= 0.0f) return false;
  float turn = -1.0f;
  if (drag < 1e-4f) {
    if (b != 0.0f) turn = -a / b;
  } else if (const float denominator = drag * a - b; denominator != 0.0f) {
    const float e = -b / denominator;  // exp(-drag t) where f' = 0
    if (e > 0.0f && e < 1.0f) turn = -std::log(e) / drag;
  }
  return !(turn > 0.0f && turn < seconds && f(turn) >= 0.0f);
}

void ThrownPartCuller::LateUpdate() {
  PoolManager* pool = PoolManager::Instance();
  const PhysicsWorld* world = PhysicsWorld::Current();
  if (!pool || !world || !viewCamera) return;
  const RenderSystem* render = RenderSystem::Current();
  glm::ivec2 screen = render ? render->screenSize() : glm::ivec2(0);
  if (screen.x <= 0 || screen.y <= 0) screen = {9, 16};
  // Planes whose inward normal does not point up: moving the camera down only moves them away
  // from a point outside.
  std::array<glm::vec4, 6> planes{};
  int count = 0;
  const CameraView view = viewCamera->View(screen);
  for (glm::vec4 p : view.frustum.planes()) {
    const float length = glm::length(glm::vec3(p));
    if (length <= 0.0f) continue;
    p /= length;
    if (p.y <= 0.0f) planes[static_cast<std::size_t>(count++)] = p;
  }
  const glm::vec3 gravity = world->gravity();
  for (StackController* ring : pool->ListStackController()) {
    if (!ring->IsShattered() || !ring->gameObject().activeSelf()) continue;
    for (StackPartController* part : ring->stackPartControllers) {
      Rigidbody* body = part->rigidbody3D;
      if (!body || !body->enabled() || !body->isSimulated() || body->isKinematic()) continue;
      const glm::vec3 centre = body->worldCenterOfMass(), velocity = body->velocity();
      const float radius = body->boundingRadius() + shakeRoom;
      for (int i = 0; i < count; ++i) {
        if (!StaysOutside(planes[static_cast<std::size_t>(i)], centre, radius, velocity, gravity, body->drag(), kPieceLifetime)) continue;
        body->SetEnabled(false);
        if (part->MeshRenderer()) part->MeshRenderer()->SetEnabled(false);
        ++culled_;
        break;
      }
    }
  }
}

}  // namespace Quillmoor
