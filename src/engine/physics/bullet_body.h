// Internal to the physics module: the Bullet objects behind one Rigidbody, and conversions
// between glm and Bullet types. Nothing outside src/engine/physics includes this.
#pragma once

#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/rigidbody.h"

namespace Quillmoor {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// Bullet reads a kinematic body's pose from its motion state at the start of a step and turns
// the change into the body's velocity; we fill `pose` from the Transform just before.
struct PoseMotionState : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& out) const override { out = pose; }
  void setWorldTransform(const btTransform&) override {}  // dynamic poses are read back directly
};

// Bullet's user pointer of each body points here.
struct BulletBody {
  std::shared_ptr<btCollisionShape> shape;  // hulls are shared between bodies of equal points
  const class SharedHull* hull = nullptr;   // the shape when it is a hull
  PoseMotionState motion;
  std::unique_ptr<btRigidBody> body;
  // Shape centre (the centre of mass) relative to the object's origin, world scale folded in,
  // in the object's rotated frame.
  glm::vec3 offset{0.0f};
  // Radius of a sphere about the centre of mass that holds the whole shape, world units.
  float boundRadius = 0.0f;
  btVector3 localInertia{0.0f, 0.0f, 0.0f};
  // The shape's box in its own frame (about the centre of mass), margin included: a flat
  // segment's box is far tighter than its sphere.
  btVector3 boxCentre{0.0f, 0.0f, 0.0f};
  btVector3 boxHalf{0.0f, 0.0f, 0.0f};
};

}  // namespace Quillmoor
