// Shared hull shapes: a hash of the points and rounding picks a bucket; a bucket entry matches
// only on exactly equal points. Entries whose shape has died are dropped when their bucket is
// visited. Faces come from Bullet's hull computer; the rounded hull's core is cut from them.
#include "engine/physics/hull_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

std::unordered_map<std::uint64_t, std::vector<Entry>>& Buckets() {
  static std::unordered_map<std::uint64_t, std::vector<Entry>> buckets;
  return buckets;
}

std::uint64_t Mix(std::uint64_t h, float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

std::uint64_t HashOf(std::span<const btVector3> points, float rounding) {
  std::uint64_t h = Mix(14695981039346656037ull, rounding);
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

// The hull's face planes (outward unit normal n and offset d, n.p <= d inside).
void FacePlanes(const btConvexHullComputer& hull, std::vector<btVector4>& planes) {
  planes.clear();
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* e = &hull.edges[hull.faces[f]];
    const btVector3& p0 = hull.vertices[e->getSourceVertex()];
    const btVector3& p1 = hull.vertices[e->getTargetVertex()];
    const btVector3& p2 = hull.vertices[e->getNextEdgeOfFace()->getTargetVertex()];
    btVector3 n = (p1 - p0).cross(p2 - p1);
    if (n.length2() < 1e-12f) continue;
    n.normalize();
    planes.emplace_back(n.x(), n.y(), n.z(), n.dot(p0));
  }
}

// The corners of the hull with every face moved in by `by`: the points where three moved planes
// meet that lie inside all of them.
void ShrunkCorners(const std::vector<btVector4>& planes, btScalar by, std::vector<btVector3>& corners) {
  corners.clear();
  const std::size_t n = planes.size();
  auto normal = [&](std::size_t i) { return btVector3(planes[i].x(), planes[i].y(), planes[i].z()); };
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      for (std::size_t k = j + 1; k < n; ++k) {
        const btVector3 a = normal(i), b = normal(j), c = normal(k);
        const btVector3 bc = b.cross(c), ca = c.cross(a), ab = a.cross(b);
        const btScalar det = a.dot(bc);
        if (std::fabs(det) < 1e-6f) continue;
        const btVector3 p = (bc * (planes[i].w() - by) + ca * (planes[j].w() - by) + ab * (planes[k].w() - by)) / det;
        bool inside = true;
        for (std::size_t m = 0; m < n && inside; ++m) inside = normal(m).dot(p) <= planes[m].w() - by + 1e-5f;
        if (!inside) continue;
        bool known = false;
        for (const btVector3& q : corners) known = known || (q - p).length2() < 1e-10f;
        if (!known) corners.push_back(p);
      }
    }
  }
}

// Face normals, one per direction up to sign, and the hull's extent along each.
void FindAxes(const std::vector<btVector4>& planes, SharedHull& shape) {
  shape.axisCount = 0;
  for (const btVector4& plane : planes) {
    const btVector3 n(plane.x(), plane.y(), plane.z());
    bool known = false;
    for (int i = 0; i < shape.axisCount && !known; ++i) known = std::fabs(shape.axis[i].dot(n)) > 0.9999f;
    if (known) continue;
    if (shape.axisCount == SharedHull::kMaxAxes) {
      shape.axisCount = 0;  // too many to be cheap: no face test for this hull
      return;
    }
    shape.axis[shape.axisCount++] = n;
  }
  const btVector3* points = shape.getUnscaledPoints();
  for (int i = 0; i < shape.axisCount; ++i) {
    btScalar lo = SIMD_INFINITY, hi = -SIMD_INFINITY;
    for (int v = 0; v < shape.getNumPoints(); ++v) {
      const btScalar d = shape.axis[i].dot(points[v]);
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
  btConvexHullComputer computer;
  computer.compute(&points[0].x(), sizeof(btVector3), static_cast<int>(points.size()), 0.0f, 0.0f);
  static std::vector<btVector4> planes;  // main thread only; keep their storage
  static std::vector<btVector3> corners;
  FacePlanes(computer, planes);
  // The faces move in by the rounding, which Bullet adds back around the hull as its margin:
  // the same outline with rounded edges, and contacts that mostly stay within the margins, where
  // Bullet's closest-point test answers without its costly penetration search. Two fifths of
  // the hull's inner radius at most, so thin hulls keep a core.
  btVector3 centre(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < computer.vertices.size(); ++i) centre += computer.vertices[i];
  if (computer.vertices.size() > 0) centre /= static_cast<btScalar>(computer.vertices.size());
  btScalar inner = planes.empty() ? 0.0f : SIMD_INFINITY;
  for (const btVector4& p : planes) inner = std::min(inner, p.w() - btVector3(p.x(), p.y(), p.z()).dot(centre));
  const btScalar by = std::min<btScalar>(rounding, 0.4f * inner);
  corners.clear();
  if (by > 1e-4f) ShrunkCorners(planes, by, corners);
  if (corners.size() >= 4) {
    for (const btVector3& c : corners) hull->addPoint(c, false);
    hull->setMargin(by);
  } else {  // flat or tiny: the points as they are, grown by a thin margin
    for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
    if (computer.vertices.size() == 0) {
      for (const btVector3& p : points) hull->addPoint(p, false);
    }
    hull->setMargin(kThinMargin);
  }
  hull->recalcLocalAabb();
  FindAxes(planes, *hull);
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
