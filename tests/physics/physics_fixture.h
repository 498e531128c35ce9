// Shared fixture for physics tests: an engine with a physics world, a stepper that runs 60 fps
// frames until a number of physics steps has passed, and builders for floors and spheres.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace Quillmoor::testing {

inline constexpr float kStep = 0.02f;
inline constexpr float kGravity = 9.81f;

class PhysicsTest : public ::testing::Test {
 protected:
  Scene& scene() { return engine.activeScene(); }

  // Runs frames at 60 fps until n more physics steps have run.
  void Steps(int n) {
    const std::uint64_t target = world.stepCount() + static_cast<std::uint64_t>(n);
    while (world.stepCount() < target) engine.RunFrame(1.0 / 60.0);
  }

  // A kinematic slab, 1 thick, whose top face lies `top` above `at`.
  Rigidbody& Floor(float top, const glm::vec3& at = glm::vec3(0.0f), float halfWidth = 10.0f) {
    GameObject& o = scene().CreateObject("floor");
    o.transform().SetPosition(at + glm::vec3(0, top - 0.5f, 0));
    auto& body = o.AddComponent<Rigidbody>();
    body.SetBox(glm::vec3(halfWidth, 0.5f, halfWidth));
    body.SetKinematic(true);
    return body;
  }

  Rigidbody& Sphere(const glm::vec3& at, float radius = 0.5f, std::string name = "ball") {
    GameObject& o = scene().CreateObject(std::move(name));
    o.transform().SetPosition(at);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetSphere(radius);
    return body;
  }

  Engine engine;
  PhysicsWorld world{engine};
};

}  // namespace Quillmoor::testing
