/*
 * Gives Bullet's dispatcher its two block pools and, for a pair of shape types, the factory that
 * makes the pair's contact algorithm. The contact lookup settles box against box itself and hands
 * other pairs to the closest-points lookup, which ends in the empty algorithm. Pools and factories
 * are members handed out by address, so the configuration must outlive the dispatcher and world
 * using it.
 */
#include "engine/physics/convex_collision_config.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include <algorithm>

namespace Quillmoor {
namespace {

// The default configuration's pool sizes, so the pools hold what they held before.
constexpr int kPoolElements = 4096;

int AlgorithmElementSize() {
  const int largest = static_cast<int>(std::max({sizeof(btConvexConvexAlgorithm), sizeof(btConvexConcaveCollisionAlgorithm),
                                                 sizeof(btCompoundCollisionAlgorithm),
                                                 sizeof(btCompoundCompoundCollisionAlgorithm)}));
  // Rounds up to a multiple of 16, adding 1 to 16 bytes: 40 becomes 48 and 48 becomes 64.
  return (largest + 16) & 0xffffff0;
}

}  // namespace

ConvexCollisionConfig::ConvexCollisionConfig()
    : manifolds_(sizeof(btPersistentManifold), kPoolElements),
      algorithms_(AlgorithmElementSize(), kPoolElements),
      convexConvex_(&penetration_) {}

ConvexCollisionConfig::~ConvexCollisionConfig() = default;

btCollisionAlgorithmCreateFunc* ConvexCollisionConfig::getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) {
  if (proxyType0 == BOX_SHAPE_PROXYTYPE && proxyType1 == BOX_SHAPE_PROXYTYPE) return &boxBox_;
  return getClosestPointsAlgorithmCreateFunc(proxyType0, proxyType1);
}

btCollisionAlgorithmCreateFunc* ConvexCollisionConfig::getClosestPointsAlgorithmCreateFunc(int proxyType0, int proxyType1) {
  // Must come before the convex test, which spheres would pass too.
  if (proxyType0 == SPHERE_SHAPE_PROXYTYPE && proxyType1 == SPHERE_SHAPE_PROXYTYPE) return &sphereSphere_;
  // Bullet's default gives a triangle beside a sphere an algorithm of its own; no body is a triangle.
  const bool triangle = proxyType0 == TRIANGLE_SHAPE_PROXYTYPE || proxyType1 == TRIANGLE_SHAPE_PROXYTYPE;
  if (!triangle && btBroadphaseProxy::isConvex(proxyType0) && btBroadphaseProxy::isConvex(proxyType1)) return &convexConvex_;
  return &none_;
}

}  // namespace Quillmoor
