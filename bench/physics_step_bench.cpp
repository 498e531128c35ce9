// Physics step on a 200-ring tower of kinematic hull segments turning with its pole: standing,
// and with a ring smashed every second (segments thrown onto the rings below, the ring restored
// a second later). Reports heap blocks per step, ours and Bullet's, once warm.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"


namespace Quillmoor {
namespace {

// A segment of the game's ring (outer radius 6.8, inner 1.8, height 0.5), in ring space, with
// as many arc steps as the game's mesh has for that many parts.
std::vector<glm::vec3> Wedge(float from, float to, int parts) {
  const int steps = parts <= 6 ? 6 : parts <= 8 ? 5 : parts <= 10 ? 4 : parts <= 12 ? 3 : 2;
  std::vector<glm::vec3> points;
  for (int i = 0; i <= steps; ++i) {
    const float a = glm::radians(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    const glm::vec3 dir(std::cos(a), 0.0f, -std::sin(a));
    for (float r : {1.8f, 6.8f}) {
      points.push_back(dir * r + glm::vec3(0.0f, 0.25f, 0.0f));
      points.push_back(dir * r - glm::vec3(0.0f, 0.25f, 0.0f));
    }
  }
  return points;
}

// The smash draws its impulse and torque per segment; a fixed sequence keeps runs alike.
float Draw(std::uint32_t& state, float lo, float hi) {
  state = state * 1664525u + 1013904223u;
  return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
}

struct Tower {
  GameObject* pole = nullptr;
  std::vector<GameObject*> rings;
  std::vector<std::vector<Rigidbody*>> segments;
};

Tower BuildTower(Scene& scene, int rings, int parts) {
  Tower t;
  t.pole = &scene.CreateObject("pole");
  const float span = 360.0f / static_cast<float>(parts);
  for (int r = 0; r < rings; ++r) {
    GameObject& ring = t.pole->AddChild("ring");
    ring.transform().SetLocalPosition({0.0f, -5.0f - 2.0f * static_cast<float>(r), 0.0f});
    ring.transform().SetLocalEulerAngles({0.0f, 7.0f * static_cast<float>(r), 0.0f});
    t.rings.push_back(&ring);
    t.segments.emplace_back();
    for (int s = 0; s < parts; ++s) {
      GameObject& part = ring.AddChild("part");
      auto& body = part.AddComponent<Rigidbody>();
      body.SetKinematic(true);
      body.SetConvexHull(Wedge(span * static_cast<float>(s) + 1.0f, span * static_cast<float>(s + 1) - 1.0f, parts));
      body.SetMass(1.0f);
      body.SetDrag(0.5f);
      t.segments.back().push_back(&body);
    }
  }
  return t;
}

void Smash(Tower& t, int ring, std::uint32_t& draws) {
  const glm::vec3 centre = t.rings[static_cast<std::size_t>(ring)]->transform().position();
  for (Rigidbody* body : t.segments[static_cast<std::size_t>(ring)]) {
    body->SetKinematic(false);
    const float side = centre.x < body->worldCenterOfMass().x ? 1.0f : -1.0f;
    const float force = Draw(draws, 30.0f, 45.0f), torque = Draw(draws, 110.0f, 180.0f);
    body->AddForceAtPosition(glm::normalize(glm::vec3(side, 1.5f, 0.0f)) * force, centre, ForceMode::Impulse);
    body->AddTorque({-torque, 0.0f, 0.0f});
    body->SetVelocity({0.0f, -15.0f, 0.0f});
  }
}

void Restore(Tower& t, int ring) {
  GameObject& r = *t.rings[static_cast<std::size_t>(ring)];
  r.SetActive(false);
  for (Rigidbody* body : t.segments[static_cast<std::size_t>(ring)]) {
    body->SetKinematic(true);
    body->transform().SetLocalPosition(glm::vec3(0.0f));
    body->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  r.SetActive(true);
}

// range(0): segments per ring; range(1): 1 to smash a ring every 50 steps.
void BM_TowerStep(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  const bool smashing = state.range(1) != 0;
  Engine engine;
  PhysicsWorld world(engine);
  Tower tower = BuildTower(engine.activeScene(), 200, parts);
  float angle = 0.0f;
  long step = 0;
  int smashed = -1;
  std::uint32_t draws = 12345u;
  double colliding = 0.0;
  auto advance = [&] {
    // The pole turns 100 degrees a second; a smash every second, restored a second later.
    angle += 2.0f;
    tower.pole->transform().SetLocalEulerAngles({0.0f, angle, 0.0f});
    if (smashing && step % 50 == 0) {
      if (smashed >= 0) Restore(tower, smashed);
      smashed = static_cast<int>((step / 50) % 100);
      Smash(tower, smashed, draws);
    }
    world.PhysicsStep(0.02f);
    colliding += static_cast<double>(world.collidingBodyCount());
    ++step;
  };
  for (int i = 0; i < 200; ++i) advance();  // warm: pools, pair caches, manifolds
  colliding = 0.0;
  const long ours = bench::AllocationCount();
  const std::uint64_t bullet = PhysicsWorld::BulletAllocationCount();
  for (auto _ : state) advance();
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(bench::AllocationCount() - ours) / steps;
  state.counters["bullet_allocs_per_step"] = static_cast<double>(PhysicsWorld::BulletAllocationCount() - bullet) / steps;
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["colliding_per_step"] = colliding / steps;
}
BENCHMARK(BM_TowerStep)->Args({8, 0})->Args({16, 0})->Args({8, 1})->Args({16, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Quillmoor

BENCHMARK_MAIN();
