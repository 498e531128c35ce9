// Shared hull shapes: a hash of the points and rounding picks a bucket; a bucket entry matches
// only on exactly equal points. Entries whose shape has died are dropped when their bucket is
// visited. The face normals come from the hull computer's faces.
#include "engine/physics/hull_cache.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <LinearMath/btConvexHullComputer.h>

namespace Quillmoor {
namespace {

constexpr btScalar kThinMargin = 0.01f;  // kHullGrowth in rigidbody.cpp

struct Entry {
  std::vector<btVector3> points;
  float rounding = 0.0f;
  std::weak_ptr<SharedHull> shape;
};

std::unordered_map<std::size_t, std::vector<Entry>>& Buckets() {
  static std::unordered_map<std::size_t, std::vector<Entry>> buckets;
  return buckets;
}

std::size_t Mix(std::size_t h, float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

std::size_t HashOf(std::span<const btVector3> points, float rounding) {
  std::size_t h = Mix(14695981039346656037ull, rounding);
  for (const btVector3& p : points) h = Mix(Mix(Mix(h, p.x()), p.y()), p.z());
  return h;
}

bool Same(const Entry& e, std::span<const btVector3> points, float rounding) {
  if (e.rounding != rounding || e.points.size() != points.size()) return false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const btVector3& a = e.points[i];
    const btVector3& b = points[i];
    if (a.x() != b.x() || a.y() != b.y() || a.z() != b.z()) return false;
  }
  return true;
}

// Face normals from the computed hull, one per direction up to sign.
void FindAxes(const btConvexHullComputer& hull, SharedHull& shape) {
  shape.axisCount = 0;
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* e = &hull.edges[hull.faces[f]];
    const btVector3& p0 = hull.vertices[e->getSourceVertex()];
    const btVector3& p1 = hull.vertices[e->getTargetVertex()];
    const btVector3& p2 = hull.vertices[e->getNextEdgeOfFace()->getTargetVertex()];
    btVector3 n = (p1 - p0).cross(p2 - p1);
    if (n.length2() < 1e-12f) continue;
    n.normalize();
    bool known = false;
    for (int i = 0; i < shape.axisCount && !known; ++i) known = std::fabs(shape.axis[i].dot(n)) > 0.9999f;
    if (known) continue;
    if (shape.axisCount == SharedHull::kMaxAxes) {
      shape.axisCount = 0;  // too many to be cheap: no face test for this hull
      return;
    }
    shape.axis[shape.axisCount++] = n;
  }
  for (int i = 0; i < shape.axisCount; ++i) {
    btScalar lo = SIMD_INFINITY, hi = -SIMD_INFINITY;
    for (int v = 0; v < hull.vertices.size(); ++v) {
      const btScalar d = shape.axis[i].dot(hull.vertices[v]);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    shape.low[i] = lo - shape.getMargin();
    shape.high[i] = hi + shape.getMargin();
  }
}

// Whether one of `a`'s axes separates `b`, posed in `a`'s frame by `bInA`.
bool OwnAxesApart(const SharedHull& a, const SharedHull& b, const btTransform& bInA, btScalar room) {
  const btVector3* points = b.getUnscaledPoints();
  const int count = b.getNumPoints();
  const btScalar margin = b.getMargin();
  for (int i = 0; i < a.axisCount; ++i) {
    const btVector3 axisInB = bInA.getBasis().transpose() * a.axis[i];
    const btScalar offset = a.axis[i].dot(bInA.getOrigin());
    btScalar lo = SIMD_INFINITY, hi = -SIMD_INFINITY;
    for (int v = 0; v < count; ++v) {
      const btScalar d = axisInB.dot(points[v]);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    if (lo + offset - margin > a.high[i] + room || hi + offset + margin < a.low[i] - room) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<SharedHull> SharedHullShape(std::span<const btVector3> points, float rounding) {
  std::vector<Entry>& bucket = Buckets()[HashOf(points, rounding)];
  std::erase_if(bucket, [](const Entry& e) { return e.shape.expired(); });
  for (const Entry& e : bucket) {
    if (Same(e, points, rounding)) return e.shape.lock();
  }
  // Bullet's own allocator (and its alignment) through the class's operator new.
  std::shared_ptr<SharedHull> hull = std::make_unique<SharedHull>();
  // The faces move in by the rounding, which Bullet adds back around the hull as its margin:
  // the same outline with rounded edges, and contacts that mostly stay within the margins, where
  // Bullet's closest-point test answers without its costly penetration search.
  btConvexHullComputer computer;
  const int count = static_cast<int>(points.size());
  const btScalar shrunk = computer.compute(&points[0].x(), sizeof(btVector3), count, rounding, 0.25f);
  if (shrunk > 1e-4f) {
    for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
    hull->setMargin(shrunk);
  } else {  // flat or tiny: the points as they are, grown by a thin margin
    computer.compute(&points[0].x(), sizeof(btVector3), count, 0.0f, 0.0f);
    for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
    if (computer.vertices.size() == 0) {
      for (const btVector3& p : points) hull->addPoint(p, false);
    }
    hull->setMargin(kThinMargin);
  }
  hull->recalcLocalAabb();
  FindAxes(computer, *hull);
  bucket.push_back({std::vector<btVector3>(points.begin(), points.end()), rounding, hull});
  return hull;
}

std::size_t SharedHullCount() {
  std::size_t n = 0;
  for (const auto& [hash, bucket] : Buckets()) {
    n += static_cast<std::size_t>(std::count_if(bucket.begin(), bucket.end(), [](const Entry& e) { return !e.shape.expired(); }));
  }
  return n;
}

bool FaceAxesApart(const SharedHull& a, const btTransform& poseA, const SharedHull& b, const btTransform& poseB,
                   btScalar room) {
  return OwnAxesApart(a, b, poseA.inverseTimes(poseB), room) || OwnAxesApart(b, a, poseB.inverseTimes(poseA), room);
}

}  // namespace Quillmoor
