// Internal to the physics module: Bullet's collision configuration cut down to the shapes bodies
// are made of (spheres, boxes and convex hulls). Each convex pair gets the algorithm Bullet's
// default configuration gives it; a pair with a shape no body has (planes, meshes, compounds) gets
// none, so their contact code is not linked into the browser's build.
#pragma once

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btEmptyCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <LinearMath/btPoolAllocator.h>
#include <btBulletCollisionCommon.h>

namespace Quillmoor {

class ConvexCollisionConfig : public btCollisionConfiguration {
 public:
  ConvexCollisionConfig();
  ~ConvexCollisionConfig() override;
  ConvexCollisionConfig(const ConvexCollisionConfig&) = delete;
  ConvexCollisionConfig& operator=(const ConvexCollisionConfig&) = delete;

  btPoolAllocator* getPersistentManifoldPool() override { return &manifolds_; }
  btPoolAllocator* getCollisionAlgorithmPool() override { return &algorithms_; }
  btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;
  btCollisionAlgorithmCreateFunc* getClosestPointsAlgorithmCreateFunc(int proxyType0, int proxyType1) override;

 private:
  btPoolAllocator manifolds_;
  btPoolAllocator algorithms_;
  btGjkEpaPenetrationDepthSolver penetration_;
  btConvexConvexAlgorithm::CreateFunc convexConvex_;
  btSphereSphereCollisionAlgorithm::CreateFunc sphereSphere_;
  btBoxBoxCollisionAlgorithm::CreateFunc boxBox_;
  btEmptyAlgorithm::CreateFunc none_;
};

}  // namespace Quillmoor
