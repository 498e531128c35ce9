// The shapes the game fills whole: any portrait screen from the tallest phones (9:21) to a tablet
// (3:4). A window outside that range keeps bars on the sides (landscape) or above and below.
#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace Quillmoor {

inline constexpr float kTallestScreenAspect = 9.0f / 21.0f;  // width / height
inline constexpr float kWidestScreenAspect = 3.0f / 4.0f;

// The aspect of the game's screen inside a drawable of this size.
inline float GameScreenAspect(glm::ivec2 drawable) {
  const float aspect = static_cast<float>(std::max(1, drawable.x)) / static_cast<float>(std::max(1, drawable.y));
  return std::clamp(aspect, kTallestScreenAspect, kWidestScreenAspect);
}

}  // namespace Quillmoor
