// Letterbox arithmetic.
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace Quillmoor {

// Fits the game by full width, or by full height when that is too tall, and maps points back. A
// 1080x1920 game in 1920x1080 would need height 3413, so it becomes 608x1080 at x 656.
glm::ivec4 LetterboxRect(glm::ivec2 drawable, glm::ivec2 gameSize) {
  const double aspect = static_cast<double>(std::max(1, gameSize.x)) / std::max(1, gameSize.y);
  int w = drawable.x, h = static_cast<int>(std::lround(drawable.x / aspect));
  if (h > drawable.y) {
    h = drawable.y;
    w = static_cast<int>(std::lround(drawable.y * aspect));
  }
  return {(drawable.x - w) / 2, (drawable.y - h) / 2, w, h};
}

glm::vec2 DrawableToScreen(glm::vec2 point, glm::ivec2 drawable, glm::ivec4 rect, bool& inside) {
  // The rectangle's y counts from the bottom, the point's from the top, so the upper bar is what
  // remains.
  const float top = static_cast<float>(drawable.y - rect.y - rect.w);
  const glm::vec2 p(point.x - static_cast<float>(rect.x), point.y - top);
  inside = p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(rect.z) && p.y < static_cast<float>(rect.w);
  return glm::clamp(p, glm::vec2(0.0f), glm::vec2(static_cast<float>(rect.z - 1), static_cast<float>(rect.w - 1)));
}

}  // namespace Quillmoor
