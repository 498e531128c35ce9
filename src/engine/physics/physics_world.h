// PhysicsWorld: the rigid-body world of one engine. It joins the engine's frame as a system and
// advances every enabled Rigidbody by one step of exactly dt per PhysicsStep call (no substeps).
// Relies on Bullet, which no header of this module shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_system.h"

namespace Quillmoor {

class Engine;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
 public:
  // Joins `engine` (AddSystem) and becomes the current world; one world at a time. Destroy it
  // before the engine: bodies still in it are taken out and can join a later world.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Null when no world exists; Rigidbodies enabled then are not simulated.
  static PhysicsWorld* Current();

  // Makes Bullet's world (Prepare), then grows its working arrays to play's sizes (WarmUp, which
  // prepares first if needed): tens of milliseconds each on a phone. The first body Bullet has to
  // see does both otherwise; calling them ahead keeps that cost out of the frame a level starts in.
  void Prepare();
  void WarmUp();

  // Metres per second squared; (0, -9.81, 0) unless set.
  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // Called by the engine after each FixedUpdate pass. In order: kinematic bodies within reach of
  // a dynamic body join the collision world and take their Transform's pose, queued pushes reach
  // dynamic bodies, one Bullet step of dt, dynamic bodies write their pose back.
  void PhysicsStep(float dt) override;

  // Enabled bodies in this world, dynamic and kinematic.
  std::size_t bodyCount() const;
  // Bodies Bullet sees now: every dynamic body, and each kinematic body that was within reach of
  // one in the last 10 steps (kinematic bodies closing in faster than 25 m/s may be late);
  // at most 16384. A standing tower nobody touches costs nothing to step. The world spans
  // 100000 units each way from the origin.
  std::size_t collidingBodyCount() const { return dynamic_.size() + awake_.size(); }
  std::uint64_t stepCount() const { return steps_; }
  // Heap blocks Bullet has taken since the first world was made (all worlds), so budgets such
  // as "no allocation per frame once warm" can count them too.
  static std::uint64_t BulletAllocationCount();
  // Distinct convex-hull shapes alive now: bodies whose hulls have equal points (as built, scale
  // folded in) share one, which is computed once and lives as long as any of them.
  static std::size_t SharedHullCount();

 private:
  friend class Rigidbody;
  struct Impl;  // Bullet's objects and the table of kinematic bodies

  // Calls from Rigidbody, never during a step.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  // The collider or the filter changed: Bullet reads both only when a body is added.
  void Reinsert(Rigidbody& body);
  // A kinematic body Bullet sees turns dynamic where it is, keeping its broadphase pairs.
  void ReleaseInPlace(Rigidbody& body);

  void EnterBullet(Rigidbody& body);
  void LeaveBullet(Rigidbody& body);
  void Detach(Rigidbody& body);  // out of Bullet and out of every list
  void WakeKinematicsNear(float dt);
  void RetireIdleKinematics();

  Engine* engine_;
  std::unique_ptr<Impl> impl_;
  std::vector<Rigidbody*> dynamic_;  // always in Bullet
  std::vector<Rigidbody*> awake_;    // the kinematic bodies in Bullet now
  std::vector<Rigidbody*> near_;     // per step: kinematic bodies within reach
  std::uint64_t steps_ = 0;
  bool stepping_ = false;
};

}  // namespace Quillmoor
