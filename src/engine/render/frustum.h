// View frustum from a view-projection matrix, for culling boxes on the CPU.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/render/bounds.h"

namespace Quillmoor {

class Frustum {
 public:
  Frustum() = default;
  // Planes of clip space (-w <= x,y,z <= w) pulled back to world space.
  explicit Frustum(const glm::mat4& viewProjection);

  // False only when the box lies wholly outside one plane (may keep a few boxes
  // just outside a corner, never drops a visible one).
  bool Intersects(const Bounds& b) const;

  // Left, right, bottom, top, near, far: (n, w) with n.p + w >= 0 inside; n is not normalised.
  const std::array<glm::vec4, 6>& planes() const { return planes_; }

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace Quillmoor
