// Rigidbody: a component that puts its object under rigid-body physics in the current
// PhysicsWorld while it is enabled in an active object. Kinematic bodies follow their Transform;
// dynamic bodies move under gravity, contacts and the pushes below, and write their world pose
// to the Transform after every step (so a dynamic body's Transform is the body's to set; to
// place one, switch it kinematic, or disable and enable it). Bodies never sleep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class PhysicsWorld;
struct BulletBody;  // the Bullet objects behind a Rigidbody, internal to this module

// Force: a push over one physics step (newtons, newton-metres). Impulse: a change of momentum
// at once (newton-seconds).
enum class ForceMode { Force, Impulse };

// Collision layers are bits. Two bodies touch when each one's layer is in the other's mask and
// at least one of them is dynamic (kinematic bodies never touch each other).
namespace PhysicsLayer {
inline constexpr std::uint32_t kDefault = 1u << 0;
inline constexpr std::uint32_t kAll = 0xFFFFFFFFu;
}  // namespace PhysicsLayer

class Rigidbody : public Component {
 public:
  // The world's list indices of a body in none of its lists.
  static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

  Rigidbody();
  ~Rigidbody() override;

  // --- Collider: designer data, usually set on the template. Coordinates are in the object's
  // local space; the object's world scale is folded in when the body is built (on its first
  // enable, or the first enable after a collider change). The body's centre of mass is the
  // shape's centre: the points' centroid for a hull, the given centre for a box or sphere.
  // Setting a collider while simulated rebuilds the body at its Transform, at rest. With none
  // set, the collider is a sphere of radius 0.5 at the origin.
  void SetConvexHull(std::span<const glm::vec3> points);  // at least one point
  void SetBox(const glm::vec3& halfExtents, const glm::vec3& center = glm::vec3(0.0f));
  void SetSphere(float radius, const glm::vec3& center = glm::vec3(0.0f));
  // Centre of mass in the object's local space (unscaled), and in the world.
  glm::vec3 centerOfMass() const { return center_; }
  glm::vec3 worldCenterOfMass() const;
  // Radius of a sphere about the centre of mass that holds the collider (world units, scale
  // folded in) as last built; 0 before the body is first built.
  float boundingRadius() const;

  // --- Body settings; all may change at any time.
  float mass() const { return mass_; }
  void SetMass(float kilograms);  // > 0; used while dynamic, at once
  bool isKinematic() const { return kinematic_; }
  // Kinematic: moved only by its Transform, pushes dynamic bodies, ignores pushes. A switch
  // either way starts the body at rest at its Transform's pose and drops queued pushes.
  // Disabled bodies keep the flag and come back with it. Kinematic bodies join the collision
  // work only near a dynamic body (see PhysicsWorld); to find them, the world notices a moved
  // parent at once and a body moved within its parent within 32 steps.
  void SetKinematic(bool kinematic);
  // Per-second decay rates: with no other force a speed falls by exp(-drag * t).
  float drag() const { return drag_; }
  void SetDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);
  // Spin is capped to this (radians per second) after pushes and after every step, which keeps
  // a push far from the centre of mass from turning a light body into a blur. Default 7.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  std::uint32_t layer() const { return layer_; }
  std::uint32_t collisionMask() const { return mask_; }
  void SetCollisionFilter(std::uint32_t layer, std::uint32_t mask);

  // --- Motion of a simulated dynamic body, in world space (metres per second, radians per
  // second). Zero otherwise, and setting it is then ignored; a kinematic body's motion is its
  // Transform's, which contacts feel all the same.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& angularVelocity);

  // --- Pushes on a simulated dynamic body (ignored otherwise). They are queued and reach the
  // body at the next physics step, on top of any velocity set in between: a velocity set after
  // an impulse does not wipe the impulse. A Force-mode push lasts that one step.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Also turns the body about its centre of mass when the point is off it.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // In a world now: enabled, in an active object, with a world current when it was enabled.
  bool isSimulated() const { return world_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class KinematicReach;
  enum class ShapeKind { Hull, Box, Sphere };

  void ColliderChanged();
  void BuildBody();
  void ResetToTransform();
  void ApplyMotionType();   // kinematic or dynamic settings on the Bullet body
  void ApplyDamping();
  void ClearQueued();
  // Per step, from the world.
  void PushKinematicPose();
  void ApplyQueued(float dt);
  void ClampSpin();
  void WritePoseBack();

  ShapeKind shapeKind_ = ShapeKind::Sphere;
  std::vector<glm::vec3> hullPoints_;
  glm::vec3 halfExtents_{0.5f};
  float radius_ = 0.5f;
  glm::vec3 center_{0.0f};
  bool colliderDirty_ = true;

  float mass_ = 1.0f;
  bool kinematic_ = false;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  std::uint32_t layer_ = PhysicsLayer::kDefault;
  std::uint32_t mask_ = PhysicsLayer::kAll;

  // Queued pushes, world space, summed until the next step.
  glm::vec3 queuedImpulse_{0.0f};
  glm::vec3 queuedAngularImpulse_{0.0f};
  glm::vec3 queuedForce_{0.0f};
  glm::vec3 queuedTorque_{0.0f};
  bool hasQueued_ = false;

  std::unique_ptr<BulletBody> body_;  // built on first use
  PhysicsWorld* world_ = nullptr;  // the world this body is enabled in, or null
  bool inBullet_ = false;          // Bullet sees it (dynamic, or kinematic within reach)
  std::size_t listIndex_ = kNotListed;   // in the world's dynamic or kinematic table
  std::size_t awakeIndex_ = kNotListed;  // in the world's awake list
  std::uint64_t lastNearStep_ = 0;
};

}  // namespace Quillmoor
