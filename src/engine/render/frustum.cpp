// Plane extraction (rows of the matrix) and the box test against each plane's
// most-positive corner.
#include "engine/render/frustum.h"

namespace Quillmoor {

Frustum::Frustum(const glm::mat4& m) {
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const glm::vec4& p : planes_) {
    const glm::vec3 corner(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y,
                           p.z >= 0 ? b.max.z : b.min.z);
    if (p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace Quillmoor
