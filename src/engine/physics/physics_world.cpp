// PhysicsWorld: the Bullet world, its collision filter and contact pre-tests, which bodies Bullet
// sees (kinematic ones only near dynamic ones; a kinematic body turns dynamic in place), the step.
// Relies on Rigidbody for each body's own pose exchange; counts Bullet's heap use.
#include "engine/physics/physics_world.h"

#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/engine.h"
#include "engine/physics/bullet_body.h"
#include "engine/physics/bullet_warmup.h"
#include "engine/physics/convex_collision_config.h"
#include "engine/physics/hull_cache.h"
#include "engine/physics/hull_contact.h"
#include "engine/physics/kinematic_reach.h"

namespace Quillmoor {
namespace {

PhysicsWorld* g_current = nullptr;
std::atomic<std::uint64_t> g_bulletAllocations{0};

void* CountingAlloc(std::size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }

// Layer bits only. Kinematic pairs are kept (the near callback skips them), so a kinematic body
// that turns dynamic in place finds its neighbours already paired.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
           (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
  }
};

// Room for Bullet's contact threshold around each shape in the pre-tests below.
constexpr float kContactRoom = 0.1f;

bool HoldsContacts(btCollisionAlgorithm* algorithm) {
  static btManifoldArray manifolds;  // main thread only; keeps its storage
  manifolds.resizeNoInitialize(0);
  algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) {
    if (manifolds[i]->getNumContacts() > 0) return true;
  }
  return false;
}

// Separating-axis test of the two bodies' boxes, each grown by `grow` on every side: true when
// some axis (3 face normals each, 9 edge crossings) separates them.
bool BoxesApart(const btCollisionObject& a, const btCollisionObject& b, float grow) {
  const BulletBody& ba = *static_cast<const BulletBody*>(a.getUserPointer());
  const BulletBody& bb = *static_cast<const BulletBody*>(b.getUserPointer());
  const btMatrix3x3& ra = a.getWorldTransform().getBasis();
  const btMatrix3x3& rb = b.getWorldTransform().getBasis();
  const btVector3 ca = a.getWorldTransform() * ba.boxCentre;
  const btVector3 cb = b.getWorldTransform() * bb.boxCentre;
  const btVector3 ea = ba.boxHalf + btVector3(grow, grow, grow);
  const btVector3 eb = bb.boxHalf + btVector3(grow, grow, grow);
  // r[i][j] = a's axis i against b's axis j; t = centre offset in a's frame.
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
      absR[i][j] = std::fabs(r[i][j]) + 1e-5f;  // parallel edges give a near-zero cross product
    }
  }
  const btVector3 d = cb - ca;
  const float t[3] = {d.dot(ra.getColumn(0)), d.dot(ra.getColumn(1)), d.dot(ra.getColumn(2))};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(t[i]) > ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2]) return true;
  }
  for (int j = 0; j < 3; ++j) {
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j] + eb[j]) return true;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ta = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      const float ra_ = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb_ = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (ta > ra_ + rb_) return true;
    }
  }
  return false;
}

// Bullet pairs bodies by world boxes, which a spinning wedge inflates a lot. Two bodies whose
// bounding spheres, own boxes or hull faces are apart cannot touch, so their narrow phase is
// skipped, unless the pair still holds contact points from the step before (only the narrow
// phase clears those; such a pair is most likely still touching, so it skips the tests). The
// cheap tests go first.
void PreTestedNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return;  // never touch
  const BulletBody& ba = *static_cast<const BulletBody*>(a->getUserPointer());
  const BulletBody& bb = *static_cast<const BulletBody*>(b->getUserPointer());
  const float reach = (ba.boundRadius + bb.boundRadius) * 1.05f + kContactRoom;
  const float apart = (a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin()).length2();
  const bool touching = pair.m_algorithm && HoldsContacts(pair.m_algorithm);
  if (!touching) {
    if (apart > reach * reach || BoxesApart(*a, *b, kContactRoom)) return;
    if (ba.hull && bb.hull && FaceAxesApart(*ba.hull, a->getWorldTransform(), *bb.hull, b->getWorldTransform(), 2.0f * kContactRoom)) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

int ToFilterBits(std::uint32_t bits) { return static_cast<int>(bits); }

// A kinematic body joins Bullet when it comes this close to a dynamic body's bounding sphere
// grown by two steps of its travel: a kinematic body closing in at up to 25 m/s is in place
// before they touch. It leaves after this many steps out of reach.
constexpr float kReachMargin = 0.5f;
constexpr std::uint64_t kLingerSteps = 10;

constexpr float kWorldHalfSize = 1.0e5f;
constexpr unsigned kMaxCollidingBodies = 16384;

void Push(std::vector<Rigidbody*>& list, Rigidbody& body, std::size_t& index) {
  index = list.size();
  list.push_back(&body);
}

template <class IndexOf>
void SwapRemove(std::vector<Rigidbody*>& list, std::size_t& index, IndexOf indexOf) {
  assert(index < list.size());
  Rigidbody* last = list.back();
  list[index] = last;
  indexOf(*last) = index;
  list.pop_back();
  index = Rigidbody::kNotListed;
}

// Bullet files a body with mass 0 (our kinematic bodies) as static when it is added, and steps
// only the others; a body turning dynamic in place has to join that list itself.
struct DynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void StepFromNowOn(btRigidBody* body) {
    if (m_nonStaticRigidBodies.findLinearSearch(body) == m_nonStaticRigidBodies.size()) m_nonStaticRigidBodies.push_back(body);
  }
};

// Bullet's side: a pool-backed collision configuration, the broadphase and the solver. Making it
// and growing its arrays take tens of milliseconds each on a phone, so they wait for Prepare and
// WarmUp or for the first body Bullet sees.
struct BulletParts {
  explicit BulletParts(const btVector3& gravity) {
    world.setGravity(gravity);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&PreTestedNearCallback);
    UseHullContactSearch(dispatcher);
  }

  void WarmUp() {
    if (warm) return;
    warm = true;
    // About three times the bodies a fast 200-ring descent keeps in contact.
    WarmUpBulletWorld(world, 256);
  }

  LayerFilter filter;
  ConvexCollisionConfig config;
  btCollisionDispatcher dispatcher{&config};
  // Sweep and prune, with its handles allocated up front, so bodies joining and leaving (kinematic
  // bodies come and go with every smash) cost no heap; no ray-test tree, as nothing casts rays.
  bt32BitAxisSweep3 broadphase{btVector3(-kWorldHalfSize, -kWorldHalfSize, -kWorldHalfSize),
                               btVector3(kWorldHalfSize, kWorldHalfSize, kWorldHalfSize), kMaxCollidingBodies, nullptr,
                               true};
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  bool warm = false;
};

}  // namespace

struct PhysicsWorld::Impl {
  std::unique_ptr<BulletParts> bullet;
  btVector3 gravity{0.0f, -9.81f, 0.0f};      // kept here until Bullet's world exists
  KinematicReach kinematics;                  // every kinematic body, in Bullet or not
  std::vector<KinematicReach::Sphere> reach;  // per step, one per dynamic body

  BulletParts& made() {
    if (!bullet) bullet = std::make_unique<BulletParts>(gravity);
    return *bullet;
  }
  DynamicsWorld& world() {
    BulletParts& parts = made();
    parts.WarmUp();
    return parts.world;
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {
  assert(!g_current && "one physics world at a time");
  static const bool counting = [] {
    btAlignedAllocSetCustom(CountingAlloc, CountingFree);
    return true;
  }();
  (void)counting;
  impl_ = std::make_unique<Impl>();
  dynamic_.reserve(256);
  awake_.reserve(512);
  near_.reserve(512);
  impl_->kinematics.Reserve(4096);
  impl_->reach.reserve(256);
  engine.AddSystem(*this);
  g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
  while (!dynamic_.empty()) Detach(*dynamic_.back());
  while (impl_->kinematics.size() > 0) Detach(impl_->kinematics.body(impl_->kinematics.size() - 1));
  // The engine may already be gone if the caller broke the order; then there is nothing to leave.
  if (Engine::HasCurrent() && &Engine::Current() == engine_) engine_->RemoveSystem(*this);
  if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

std::size_t PhysicsWorld::bodyCount() const { return dynamic_.size() + impl_->kinematics.size(); }

std::uint64_t PhysicsWorld::BulletAllocationCount() { return g_bulletAllocations.load(std::memory_order_relaxed); }

std::size_t PhysicsWorld::SharedHullCount() { return Quillmoor::SharedHullCount(); }

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(impl_->gravity); }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  impl_->gravity = ToBt(gravity);
  if (impl_->bullet) impl_->bullet->world.setGravity(impl_->gravity);
}

void PhysicsWorld::Prepare() { impl_->made(); }

void PhysicsWorld::WarmUp() { impl_->world(); }

// --- Membership ----------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
  assert(!stepping_ && !body.world_);
  if (!body.body_ || body.colliderDirty_) body.BuildBody();
  body.ResetToTransform();
  body.world_ = this;
  if (body.kinematic_) {
    impl_->kinematics.Add(body);
  } else {
    Push(dynamic_, body, body.listIndex_);
    EnterBullet(body);
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  assert(!stepping_ && body.world_ == this);
  Detach(body);
}

void PhysicsWorld::Detach(Rigidbody& body) {
  if (body.inBullet_) LeaveBullet(body);
  if (body.kinematic_) {
    impl_->kinematics.Remove(body);
  } else {
    SwapRemove(dynamic_, body.listIndex_, [](Rigidbody& b) -> std::size_t& { return b.listIndex_; });
  }
  if (body.awakeIndex_ != Rigidbody::kNotListed) {
    SwapRemove(awake_, body.awakeIndex_, [](Rigidbody& b) -> std::size_t& { return b.awakeIndex_; });
  }
  body.world_ = nullptr;
  body.ClearQueued();
}

void PhysicsWorld::ReleaseInPlace(Rigidbody& body) {
  assert(!stepping_ && body.world_ == this && body.kinematic_ && body.inBullet_ && !body.colliderDirty_);
  impl_->kinematics.Remove(body);
  SwapRemove(awake_, body.awakeIndex_, [](Rigidbody& b) -> std::size_t& { return b.awakeIndex_; });
  body.kinematic_ = false;
  body.ResetToTransform();
  Push(dynamic_, body, body.listIndex_);
  // What Bullet does for a body it adds, without leaving and rejoining the broadphase.
  body.ApplyMotionType();
  btRigidBody* bt = body.body_->body.get();
  bt->setGravity(impl_->gravity);
  impl_->world().StepFromNowOn(bt);
  bt->forceActivationState(DISABLE_DEACTIVATION);
  bt->activate(true);
}

void PhysicsWorld::Reinsert(Rigidbody& body) {
  assert(!stepping_ && body.world_ == this);
  const bool wasIn = body.inBullet_;
  if (wasIn) LeaveBullet(body);
  if (body.colliderDirty_) {
    body.BuildBody();
    body.ResetToTransform();
  }
  if (wasIn) EnterBullet(body);
  if (body.kinematic_) impl_->kinematics.Refresh(body);
}

void PhysicsWorld::EnterBullet(Rigidbody& body) {
  assert(dynamic_.size() + awake_.size() < kMaxCollidingBodies && "too many bodies in reach of each other");
  // Bullet files a body as static, kinematic or dynamic, and reads its filter, when it is added;
  // so every change goes: out, change, back in, then wake a dynamic body.
  body.ApplyMotionType();
  btRigidBody* bt = body.body_->body.get();
  impl_->world().addRigidBody(bt, ToFilterBits(body.layer_), ToFilterBits(body.mask_));
  if (!body.kinematic_) {
    // Never asleep: Bullet would not wake a body whose kinematic support moves away.
    bt->forceActivationState(DISABLE_DEACTIVATION);
    bt->activate(true);
  }
  body.inBullet_ = true;
}

void PhysicsWorld::LeaveBullet(Rigidbody& body) {
  impl_->world().removeRigidBody(body.body_->body.get());
  body.inBullet_ = false;
}

// --- The step ------------------------------------------------------------------------------

void PhysicsWorld::WakeKinematicsNear(float dt) {
  std::vector<KinematicReach::Sphere>& reach = impl_->reach;
  reach.clear();
  for (Rigidbody* d : dynamic_) {
    const btRigidBody& b = *d->body_->body;
    const float r = d->body_->boundRadius + 2.0f * dt * b.getLinearVelocity().length() + kReachMargin;
    reach.push_back({ToGlm(b.getCenterOfMassPosition()), r, d->layer_, d->mask_});
  }
  near_.clear();
  impl_->kinematics.FindNear(reach, near_);
  for (Rigidbody* k : near_) {
    k->lastNearStep_ = steps_;
    if (k->inBullet_) continue;
    k->ResetToTransform();
    EnterBullet(*k);
    Push(awake_, *k, k->awakeIndex_);
  }
}

void PhysicsWorld::RetireIdleKinematics() {
  for (std::size_t i = awake_.size(); i-- > 0;) {
    Rigidbody& k = *awake_[i];
    if (steps_ - k.lastNearStep_ > kLingerSteps) {
      LeaveBullet(k);
      SwapRemove(awake_, k.awakeIndex_, [](Rigidbody& b) -> std::size_t& { return b.awakeIndex_; });
    } else {
      k.PushKinematicPose();
    }
  }
}

void PhysicsWorld::PhysicsStep(float dt) {
  assert(dt > 0.0f);
  stepping_ = true;
  if (!dynamic_.empty()) WakeKinematicsNear(dt);
  RetireIdleKinematics();
  for (Rigidbody* body : dynamic_) {
    body->ApplyQueued(dt);
    body->ClampSpin();
  }
  if (!dynamic_.empty() || !awake_.empty()) {
    // maxSubSteps 0: one step of exactly dt, no interpolation.
    impl_->world().stepSimulation(dt, 0);
  }
  for (Rigidbody* body : dynamic_) {
    body->ClampSpin();
    body->WritePoseBack();
  }
  stepping_ = false;
  ++steps_;
}

}  // namespace Quillmoor
