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

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace Quillmoor
