// The hull-hull contact search: the closest points of the two hulls' cores (their margins left
// out) give one contact point a step, which Bullet's persistent manifold gathers into a patch;
// the search starts from the last step's direction, so touching pairs settle in a few rounds.
#include "engine/physics/hull_contact.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace Quillmoor {
namespace {

// How deep the rounded hulls overlap along `n` (world) with A on its positive side: B's
// farthest point along n less A's farthest point along -n.
btScalar OverlapAlong(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
                      const btVector3& n) {
  const btVector3 farB = poseB * b.localGetSupportingVertex(poseB.getBasis().transpose() * n);
  const btVector3 nearA = poseA * a.localGetSupportingVertex(poseA.getBasis().transpose() * -n);
  return n.dot(farB - nearA);
}

class HullHullAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  HullHullAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(info, a, b), manifold_(info.m_manifold) {}

  ~HullHullAlgorithm() override {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) {
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
      ownManifold_ = true;
    }
    out->setPersistentManifold(manifold_);
    const auto* hullA = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* hullB = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& poseA = a->getWorldTransform();
    const btTransform& poseB = b->getWorldTransform();
    const btScalar marginA = hullA->getMargin(), marginB = hullB->getMargin();
    const btScalar reach = manifold_->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;

    if (guess_.fuzzyZero()) guess_ = poseA.getBasis().transpose() * (poseA.getOrigin() - poseB.getOrigin());
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(hullA, poseA, hullB, poseB, guess_, r)) {
      // Cores apart: the rounded hulls are closer by both margins.
      const btVector3 gap = r.witnesses[0] - r.witnesses[1];
      const btScalar length = gap.length();
      if (length > SIMD_EPSILON) {
        const btVector3 normalOnB = gap / length;
        guess_ = poseA.getBasis().transpose() * gap;
        const btScalar distance = length - marginA - marginB;
        if (distance < reach) out->addContactPoint(normalOnB, r.witnesses[1] + normalOnB * marginB, distance);
      }
    } else if (btGjkEpaSolver2::Penetration(hullA, poseA, hullB, poseB, guess_, r, true)) {
      // Cores overlap: the penetration of the rounded hulls, from its two deepest points. The
      // search can come back facing the wrong way; the side with less overlap is the right one.
      const btVector3 gap = r.witnesses[1] - r.witnesses[0];
      const btScalar length = gap.length();
      if (length > SIMD_EPSILON) {
        btVector3 normalOnB = gap / length;
        btScalar depth = OverlapAlong(*hullA, poseA, *hullB, poseB, normalOnB);
        const btScalar reverse = OverlapAlong(*hullA, poseA, *hullB, poseB, -normalOnB);
        const bool flip = reverse < depth;
        if (flip) {
          normalOnB = -normalOnB;
          depth = reverse;
        }
        guess_ = poseA.getBasis().transpose() * normalOnB;
        out->addContactPoint(normalOnB, r.witnesses[flip ? 0 : 1], -depth);
      }
    }
    if (ownManifold_) out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1.0f;  // no swept contacts: bodies step discretely
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
      // The dispatcher's pool holds blocks the size of its largest algorithm; ours fits.
      void* block = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HullHullAlgorithm));
      return new (block) HullHullAlgorithm(info, a, b);
    }
  };

 private:
  btPersistentManifold* manifold_;
  bool ownManifold_ = false;
  btVector3 guess_{0.0f, 0.0f, 0.0f};  // last separation, in A's frame
};

static_assert(sizeof(HullHullAlgorithm) <= sizeof(btConvexConvexAlgorithm), "must fit the dispatcher's pool");

}  // namespace

void UseHullContactSearch(btCollisionDispatcher& dispatcher) {
  static HullHullAlgorithm::CreateFunc create;
  dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &create);
}

}  // namespace Quillmoor
