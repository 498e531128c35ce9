// What the UI toolkit hands a renderer each frame: shapes in screen pixels (origin top left,
// y down), in painter's order. Plain data with no engine or GL types, so any backend (the GL
// UI pass, the software rasteriser) can draw it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Quillmoor {

enum class UiShapeKind : std::uint8_t {
  Rect,         // the whole quad
  RoundedRect,  // corners of `radius` local units
  Ellipse,      // the ellipse inscribed in the quad (a circle in a square)
  Sprite,       // a textured quad: the atlas region `uv` (glyphs, sprites made by code)
};

enum class UiFillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };
// Horizontal: Left or Right; Vertical: Bottom or Top; Radial360: where the sweep starts.
enum class UiFillOrigin : std::uint8_t { Left, Right, Top, Bottom };

// Which part of a shape is drawn. Evaluated in the quad's normalised space (u right, v down,
// both 0..1); a radial sweep turns about the quad's centre.
struct UiFill {
  UiFillMethod method = UiFillMethod::None;
  UiFillOrigin origin = UiFillOrigin::Left;
  bool clockwise = true;  // as seen on screen, for an unmirrored quad
  float amount = 1.0f;    // 0..1, never NaN (the toolkit clamps before emitting)
};

enum class UiPixelFormat : std::uint8_t {
  Rgba8,   // 4 bytes a pixel, straight alpha
  Alpha8,  // 1 byte a pixel; white with that alpha
};

// A texture the quads sample. Pixels stay owned by the toolkit and valid until the next
// frame is built; `revision` changes whenever they do.
struct UiAtlasView {
  int id = 0;
  int width = 0;
  int height = 0;
  UiPixelFormat format = UiPixelFormat::Rgba8;
  const std::uint8_t* pixels = nullptr;  // rows top to bottom
  std::uint64_t revision = 0;
  // The revision that last wrote each row (height entries), so a copy can take only what changed
  // since the revision it holds; null: compare whole revisions.
  const std::uint64_t* rowRevisions = nullptr;
  glm::vec2 whiteUv{0.0f};  // centre of an opaque white texel, for untextured triangles
};

struct UiClipRect {
  int x = 0, y = 0, width = 0, height = 0;  // screen pixels
};

// One shape on a parallelogram: screen = origin + u * axisU + v * axisV for u, v in 0..1.
struct UiQuad {
  glm::vec2 origin{0.0f};  // the quad's top-left corner (u = 0, v = 0)
  glm::vec2 axisU{0.0f};   // to the top-right corner
  glm::vec2 axisV{0.0f};   // to the bottom-left corner
  glm::vec2 size{0.0f};    // the quad in its own (layout) units; radius and stroke use them
  glm::vec4 color{1.0f};   // straight alpha 0..1, group opacity and tints included
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // Sprite: u0, v0 (top left), u1, v1 in the atlas
  UiShapeKind kind = UiShapeKind::Rect;
  UiFill fill;
  float radius = 0.0f;      // RoundedRect corners
  float stroke = 0.0f;      // > 0: only an outline this thick (Rect, RoundedRect, Ellipse)
  std::int16_t atlas = -1;  // Sprite: index into UiShapeList::atlases
  std::int16_t clip = -1;   // index into UiShapeList::clips; -1: the whole screen
};

struct UiShapeList {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<UiQuad> quads;  // painter's order: later quads cover earlier ones
  std::vector<UiClipRect> clips;
  std::vector<UiAtlasView> atlases;

  // Keeps capacity, so a warm frame allocates nothing.
  void Clear() {
    quads.clear();
    clips.clear();
    atlases.clear();
  }
};

}  // namespace Quillmoor
