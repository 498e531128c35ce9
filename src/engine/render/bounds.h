// Axis-aligned boxes for meshes and renderers.
// A world box is the box around the eight transformed corners of a local box, so any
// backend (GL or null) computes the same bounds from the same CPU data.
#pragma once

#include <glm/glm.hpp>

namespace Quillmoor {

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  // Grows the box to hold `p`.
  void Encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
  }
};

inline bool operator==(const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; }

// Box around the eight corners of `local` moved by `localToWorld`.
Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld);

}  // namespace Quillmoor
