// World boxes from local boxes: the eight-corner rule, done with the absolute-matrix
// trick (same result as transforming all corners, fewer operations).
#include "engine/render/bounds.h"

#include <cmath>

namespace Quillmoor {

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
  const glm::vec3 c = local.center();
  const glm::vec3 e = local.extents();
  const glm::vec3 wc = glm::vec3(m * glm::vec4(c, 1.0f));
  glm::vec3 we;
  for (int row = 0; row < 3; ++row) {
    we[row] = std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
  }
  return Bounds{wc - we, wc + we};
}

}  // namespace Quillmoor
