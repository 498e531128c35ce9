// Rigidbody: collider building, the kinematic/dynamic switch in the order Bullet needs, queued
// pushes, and the per-step pose exchange with the Transform. Relies on PhysicsWorld to step.
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_body.h"
#include "engine/physics/hull_cache.h"
#include "engine/physics/physics_world.h"

namespace Quillmoor {
namespace {

// Hulls keep their outline with edges rounded by this much (less on thin hulls: a ring segment
// 0.5 thick gets 0.1; a flat hull grows by kHullGrowth instead): deep enough that most contacts
// stay within Bullet's margins.
constexpr float kHullRounding = 0.1f;
constexpr float kHullGrowth = 0.01f;

// Bullet scales speed by (1 - damping)^dt each step, so this damping gives exp(-rate * t).
float DampingForRate(float perSecond) { return 1.0f - std::exp(-perSecond); }

glm::vec3 AbsScale(const glm::vec3& s) { return glm::vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)); }

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

// --- Collider ------------------------------------------------------------------------------

void Rigidbody::SetConvexHull(std::span<const glm::vec3> points) {
  assert(!points.empty() && "a hull needs points");
  if (points.empty()) return;
  hullPoints_.assign(points.begin(), points.end());
  glm::vec3 sum(0.0f);
  for (const glm::vec3& p : hullPoints_) sum += p;
  center_ = sum / static_cast<float>(hullPoints_.size());
  shapeKind_ = ShapeKind::Hull;
  ColliderChanged();
}

void Rigidbody::SetBox(const glm::vec3& halfExtents, const glm::vec3& center) {
  assert(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f);
  halfExtents_ = halfExtents;
  center_ = center;
  hullPoints_.clear();
  shapeKind_ = ShapeKind::Box;
  ColliderChanged();
}

void Rigidbody::SetSphere(float radius, const glm::vec3& center) {
  assert(radius > 0.0f);
  radius_ = radius;
  center_ = center;
  hullPoints_.clear();
  shapeKind_ = ShapeKind::Sphere;
  ColliderChanged();
}

void Rigidbody::ColliderChanged() {
  colliderDirty_ = true;
  if (world_) world_->Reinsert(*this);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (world_ && !kinematic_) return ToGlm(body_->body->getCenterOfMassPosition());
  return transform().TransformPoint(center_);
}

float Rigidbody::boundingRadius() const { return body_ ? body_->boundRadius : 0.0f; }

void Rigidbody::BuildBody() {
  if (!body_) body_ = std::make_unique<BulletBody>();
  BulletBody& b = *body_;
  b.body.reset();  // the body refers to the shape, so it goes first
  b.hull = nullptr;
  const glm::vec3 scale = AbsScale(transform().lossyScale());
  switch (shapeKind_) {
    case ShapeKind::Hull: {
      // Bullet takes the shape's origin as the centre of mass, so the points are centred on
      // their centroid and the object keeps the offset. Segments of equal shape share one hull.
      static std::vector<btVector3> points;  // main thread only; keeps its storage
      points.clear();
      b.boundRadius = 0.0f;
      for (const glm::vec3& p : hullPoints_) {
        const glm::vec3 q = (p - center_) * scale;
        b.boundRadius = std::max(b.boundRadius, glm::length(q));
        points.push_back(ToBt(q));
      }
      b.boundRadius += kHullGrowth;
      std::shared_ptr<SharedHull> hull = SharedHullShape(points, kHullRounding);
      b.hull = hull.get();
      b.shape = std::move(hull);
      break;
    }
    case ShapeKind::Box:
      b.shape = std::make_unique<btBoxShape>(ToBt(halfExtents_ * scale));
      b.boundRadius = glm::length(halfExtents_ * scale);
      break;
    case ShapeKind::Sphere:
      b.boundRadius = radius_ * std::max({scale.x, scale.y, scale.z});
      b.shape = std::make_unique<btSphereShape>(b.boundRadius);
      break;
  }
  b.offset = center_ * scale;
  btVector3 boxMin, boxMax;
  b.shape->getAabb(btTransform::getIdentity(), boxMin, boxMax);
  b.boxCentre = (boxMin + boxMax) * 0.5f;
  b.boxHalf = (boxMax - boxMin) * 0.5f;
  b.shape->calculateLocalInertia(mass_, b.localInertia);
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, &b.motion, b.shape.get(), btVector3(0, 0, 0));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  colliderDirty_ = false;
  ApplyDamping();
}

// --- Body settings -------------------------------------------------------------------------

void Rigidbody::SetMass(float kilograms) {
  assert(kilograms > 0.0f && "a dynamic body needs mass");
  if (!(kilograms > 0.0f)) return;
  mass_ = kilograms;
  if (!body_) return;
  body_->shape->calculateLocalInertia(mass_, body_->localInertia);
  if (world_ && !kinematic_) {
    body_->body->setMassProps(mass_, body_->localInertia);
    body_->body->updateInertiaTensor();
  }
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  PhysicsWorld* world = world_;
  if (world && !kinematic && inBullet_ && !colliderDirty_) {
    world->ReleaseInPlace(*this);  // a smashed segment near flying pieces: no broadphase churn
    return;
  }
  if (world) world->RemoveBody(*this);
  kinematic_ = kinematic;
  ClearQueued();
  if (world) world->AddBody(*this);
}

void Rigidbody::ApplyMotionType() {
  btRigidBody& b = *body_->body;
  if (kinematic_) {
    // The solver reads the world inverse inertia, which only updateInertiaTensor refreshes: a
    // body that was dynamic would otherwise give way under contacts like a light box.
    b.setMassProps(0.0f, btVector3(0, 0, 0));
    b.updateInertiaTensor();
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Clearing the flag alone would leave a mass-0 body that Bullet treats as static.
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(mass_, body_->localInertia);
    b.updateInertiaTensor();
  }
}

void Rigidbody::SetDrag(float perSecond) {
  assert(perSecond >= 0.0f);
  drag_ = std::max(0.0f, perSecond);
  if (body_) ApplyDamping();
}

void Rigidbody::SetAngularDrag(float perSecond) {
  assert(perSecond >= 0.0f);
  angularDrag_ = std::max(0.0f, perSecond);
  if (body_) ApplyDamping();
}

void Rigidbody::ApplyDamping() { body_->body->setDamping(DampingForRate(drag_), DampingForRate(angularDrag_)); }

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  assert(radiansPerSecond >= 0.0f);
  maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
}

void Rigidbody::SetCollisionFilter(std::uint32_t layer, std::uint32_t mask) {
  if (layer == layer_ && mask == mask_) return;
  layer_ = layer;
  mask_ = mask;
  if (world_) world_->Reinsert(*this);
}

// --- Motion and pushes ---------------------------------------------------------------------

glm::vec3 Rigidbody::velocity() const {
  return world_ && !kinematic_ ? ToGlm(body_->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!world_ || kinematic_) return;
  body_->body->setLinearVelocity(ToBt(velocity));
  body_->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return world_ && !kinematic_ ? ToGlm(body_->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
  if (!world_ || kinematic_) return;
  body_->body->setAngularVelocity(ToBt(angularVelocity));
  body_->body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!world_ || kinematic_) return;
  (mode == ForceMode::Impulse ? queuedImpulse_ : queuedForce_) += force;
  hasQueued_ = true;
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (!world_ || kinematic_) return;
  const glm::vec3 turn = glm::cross(worldPoint - worldCenterOfMass(), force);
  if (mode == ForceMode::Impulse) {
    queuedImpulse_ += force;
    queuedAngularImpulse_ += turn;
  } else {
    queuedForce_ += force;
    queuedTorque_ += turn;
  }
  hasQueued_ = true;
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!world_ || kinematic_) return;
  (mode == ForceMode::Impulse ? queuedAngularImpulse_ : queuedTorque_) += torque;
  hasQueued_ = true;
}

void Rigidbody::ClearQueued() {
  queuedImpulse_ = queuedAngularImpulse_ = queuedForce_ = queuedTorque_ = glm::vec3(0.0f);
  hasQueued_ = false;
}

// --- Lifecycle -----------------------------------------------------------------------------

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::ResetToTransform() {
  btRigidBody& b = *body_->body;
  const glm::quat r = transform().rotation();
  const btTransform pose(ToBt(r), ToBt(transform().position() + r * body_->offset));
  b.setWorldTransform(pose);
  b.setInterpolationWorldTransform(pose);
  body_->motion.pose = pose;
  const btVector3 zero(0, 0, 0);
  b.setLinearVelocity(zero);
  b.setAngularVelocity(zero);
  b.setInterpolationLinearVelocity(zero);
  b.setInterpolationAngularVelocity(zero);
  b.clearForces();
  ClearQueued();
}

// --- Per step ------------------------------------------------------------------------------

void Rigidbody::PushKinematicPose() {
  const glm::quat r = transform().rotation();
  body_->motion.pose = btTransform(ToBt(r), ToBt(transform().position() + r * body_->offset));
}

void Rigidbody::ApplyQueued(float dt) {
  if (!hasQueued_) return;
  // A Force-mode push over one step is the impulse force * dt, which is what Bullet's own
  // integration would add; applying it here lets the spin cap see the result.
  btRigidBody& b = *body_->body;
  b.applyCentralImpulse(ToBt(queuedImpulse_ + queuedForce_ * dt));
  b.applyTorqueImpulse(ToBt(queuedAngularImpulse_ + queuedTorque_ * dt));
  b.activate(true);
  ClearQueued();
}

void Rigidbody::ClampSpin() {
  btRigidBody& b = *body_->body;
  const btVector3 w = b.getAngularVelocity();
  const float speed = w.length();
  if (speed > maxAngularVelocity_) b.setAngularVelocity(w * (maxAngularVelocity_ / speed));
}

void Rigidbody::WritePoseBack() {
  const btRigidBody& b = *body_->body;
  const btTransform& pose = b.getWorldTransform();
  const glm::quat r = ToGlm(pose.getRotation());
  transform().SetRotation(r);
  transform().SetPosition(ToGlm(pose.getOrigin()) - r * body_->offset);
}

}  // namespace Quillmoor
