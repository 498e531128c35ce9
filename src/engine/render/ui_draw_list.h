// What the UI pass draws: 2D triangles in screen pixels (origin top left, y down) with a
// texture and an optional clip rectangle per command. The UI toolkit fills it each frame.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Quillmoor {

class Texture;
struct ScreenPixels;

struct UiVertex {
  glm::vec2 position{0.0f};  // pixels in the game screen
  glm::vec2 uv{0.0f};
  glm::u8vec4 color{255, 255, 255, 255};
};

struct UiCommand {
  const Texture* texture = nullptr;  // null: plain colour
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  bool clip = false;
  glm::ivec4 clipRect{0};  // x, y, width, height in pixels, origin top left
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiCommand> commands;

  // Keeps capacity so a warm frame allocates nothing.
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  bool empty() const { return commands.empty(); }
};

// Implemented by the UI toolkit; the renderer calls it once a frame for the UI pass.
class UiPainter {
 public:
  virtual ~UiPainter() = default;
  virtual void PaintUi(UiDrawList& out, glm::ivec2 screenSize) = 0;
  // Without a GPU backend (headless) a capture holds only the background; a painter that can
  // draw its last frame in software puts the UI over that picture here.
  virtual void DrawOver(ScreenPixels& /*pixels*/) const {}
};

}  // namespace Quillmoor
