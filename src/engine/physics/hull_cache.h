// Internal to the physics module: convex-hull shapes shared by every body whose hull has the same
// points (centred and scaled as the body uses them), so a tower of identical rings computes each
// wedge's hull once; and a cheap separation test on their face normals. Relies on Bullet; main
// thread only.
#pragma once

#include <memory>
#include <span>

#include <btBulletCollisionCommon.h>

namespace Quillmoor {

// A hull shape with its distinct face normals (up to sign, at most kMaxAxes; none when it has
// more) and its extent along each, margin included, in its own frame.
class SharedHull : public btConvexHullShape {
 public:
  static constexpr int kMaxAxes = 8;
  int axisCount = 0;
  btVector3 axis[kMaxAxes];
  btScalar low[kMaxAxes] = {}, high[kMaxAxes] = {};
};

// The hull of exactly these points, its edges rounded by `rounding` (at most two fifths of the
// hull's inner radius) without growing it; a flat or tiny hull is grown by a thin margin
// instead. Bodies share the returned shape and must not change it; it lives while any body
// holds it, and the cache keeps no shape alive by itself.
std::shared_ptr<SharedHull> SharedHullShape(std::span<const btVector3> points, float rounding);

// Distinct hulls alive now.
std::size_t SharedHullCount();

// True when one of either hull's face normals separates the two posed hulls by more than `room`.
// False says nothing (edge-on separations are not tried).
bool FaceAxesApart(const SharedHull& a, const btTransform& poseA, const SharedHull& b, const btTransform& poseB,
                   btScalar room);

}  // namespace Quillmoor
