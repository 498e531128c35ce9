// Fitting the portrait game screen into a window of any shape: the largest rectangle of the
// game's aspect, centred, and the mapping of window points to game-screen pixels.
#pragma once

#include <glm/glm.hpp>

namespace Quillmoor {

// x, y (bottom left, GL convention), width, height inside a drawable of `drawable` pixels.
glm::ivec4 LetterboxRect(glm::ivec2 drawable, glm::ivec2 gameSize);

// A point in drawable pixels (origin top left) to game-screen pixels (origin top left),
// clamped to the screen; `inside` tells whether it fell on the game or on a bar.
glm::vec2 DrawableToScreen(glm::vec2 point, glm::ivec2 drawable, glm::ivec4 rect, bool& inside);

}  // namespace Quillmoor
