// Small 2D helpers of the UI: an affine map (local layout units to screen pixels) and
// axis-aligned rectangles. Header only; relies on glm.
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace Quillmoor {

// p' = x * p.x + y * p.y + t
struct UiAffine {
  glm::vec2 x{1.0f, 0.0f};
  glm::vec2 y{0.0f, 1.0f};
  glm::vec2 t{0.0f};

  glm::vec2 Apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
  glm::vec2 ApplyVector(glm::vec2 v) const { return x * v.x + y * v.y; }
  float Determinant() const { return x.x * y.y - y.x * x.y; }
  // A map that squeezes the plane to a line or a point (zero scale) cannot be inverted.
  bool Invertible() const { return std::abs(Determinant()) > 1e-9f; }
  // Only meaningful when Invertible().
  glm::vec2 Inverse(glm::vec2 p) const {
    const float d = Determinant();
    const glm::vec2 q = p - t;
    return {(q.x * y.y - q.y * y.x) / d, (x.x * q.y - x.y * q.x) / d};
  }
  // this after `inner`: (this * inner)(p) = this(inner(p)).
  UiAffine operator*(const UiAffine& inner) const {
    return {ApplyVector(inner.x), ApplyVector(inner.y), Apply(inner.t)};
  }

  static UiAffine Translate(glm::vec2 v) { return {{1.0f, 0.0f}, {0.0f, 1.0f}, v}; }
  static UiAffine Scale(glm::vec2 s) { return {{s.x, 0.0f}, {0.0f, s.y}, {0.0f, 0.0f}}; }
  // Counter-clockwise for positive degrees in a y-up space.
  static UiAffine Rotate(float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {{c, s}, {-s, c}, {0.0f, 0.0f}};
  }
};

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Empty() const { return !(max.x > min.x && max.y > min.y); }
  UiRect Intersect(const UiRect& o) const {
    return {glm::max(min, o.min), glm::max(glm::max(min, o.min), glm::min(max, o.max))};
  }
};

// Clamps to 0..1 with NaN read as 0: callers hand over 0/0 and values a hair below zero.
inline float Clamp01OrZero(float v) {
  if (!(v > 0.0f)) return 0.0f;  // also NaN
  return v < 1.0f ? v : 1.0f;
}

}  // namespace Quillmoor
