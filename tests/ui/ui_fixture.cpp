// Picture helpers for the UI tests.
#include "ui_fixture.h"

#include <algorithm>
#include <cmath>

namespace Quillmoor::testing {
namespace {
// Both public helpers run through Count, which clips the box to the picture and sums a per-pixel
// predicate; they differ in which side of a Distance limit they accept.
template <class Pred>
int Count(const UiImage& img, const UiRect& box, Pred pred) {
  // Rounding outward includes partly covered edge pixels: x from 10.4 to 12.2 scans columns 10 to
  // 12. A box outside the picture gives 0.
  const int x0 = std::max(0, static_cast<int>(std::floor(box.min.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.min.y)));
  const int x1 = std::min(img.width, static_cast<int>(std::ceil(box.max.x)));
  const int y1 = std::min(img.height, static_cast<int>(std::ceil(box.max.y)));
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += pred(img.At(x, y));
  }
  return n;
}
// Largest difference in a single channel, not a sum; alpha is ignored.
int Distance(glm::u8vec4 a, glm::ivec3 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
}  // namespace

int InkIn(const UiImage& img, const UiRect& box, int tolerance) {
  const glm::ivec3 bg(kBackdrop.r, kBackdrop.g, kBackdrop.b);
  return Count(img, box, [&](glm::u8vec4 p) { return Distance(p, bg) > tolerance; });
}

int PixelsNear(const UiImage& img, const UiRect& box, glm::vec4 color, int tolerance) {
  // Clamping keeps out-of-range colors reachable by 8-bit pixels; 0.5 becomes 128.
  const glm::ivec3 want(glm::round(glm::clamp(glm::vec3(color), 0.0f, 1.0f) * 255.0f));
  return Count(img, box, [&](glm::u8vec4 p) { return Distance(p, want) <= tolerance; });
}

}  // namespace Quillmoor::testing
