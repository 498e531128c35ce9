// The warm-up crowd: spheres 0.3 apart (radius 0.5) far below everything, one step, gone again.
#include "engine/physics/bullet_warmup.h"

#include <memory>
#include <vector>

#include "engine/physics/bullet_body.h"

namespace Quillmoor {

void WarmUpBulletWorld(btDiscreteDynamicsWorld& world, int bodies) {
  btSphereShape sphere(0.5f);
  // The near callback reads every body's bounds through its user pointer.
  BulletBody bounds;
  bounds.boundRadius = 0.5f;
  bounds.boxHalf = btVector3(0.5f, 0.5f, 0.5f);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  sphere.calculateLocalInertia(1.0f, inertia);
  std::vector<std::unique_ptr<btRigidBody>> crowd;
  crowd.reserve(static_cast<std::size_t>(bodies));
  for (int i = 0; i < bodies; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(0.3f * static_cast<float>(i) - 0.15f * static_cast<float>(bodies), -90000.0f, 0.0f));
    crowd.push_back(std::make_unique<btRigidBody>(info));
    crowd.back()->setUserPointer(&bounds);
    world.addRigidBody(crowd.back().get(), -1, -1);
  }
  world.stepSimulation(0.02f, 0);
  for (auto& body : crowd) world.removeRigidBody(body.get());
}

}  // namespace Quillmoor
