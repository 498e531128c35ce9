// UiPainter2D: what a Graphic's paint hook draws with: the frame's shape list, the atlas with
// its glyph and sprite caches, and helpers that turn a rectangle of an element into a quad.
// Atlas coordinates are kept in pixels while painting and normalised in Finish(), because
// baking a glyph may grow the atlas in the middle of a frame.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_frame.h"

namespace Quillmoor {

// Where each sprite sits in the atlas; emptied when the atlas is.
class SpriteAtlasCache {
 public:
  explicit SpriteAtlasCache(UiAtlas& atlas) : atlas_(atlas) {}
  // Paints the sprite if it was not yet and puts it in the atlas once; nothing if there is no room.
  std::optional<UiAtlas::Region> Place(const Sprite& sprite);
  // The same ahead of need, within the atlas's first `rows` rows (see UiAtlas::AllocateWithin):
  // false when it found no room there.
  bool PlaceAhead(const Sprite& sprite, int rows);
  bool Placed(const Sprite& sprite);

 private:
  std::optional<UiAtlas::Region> PlaceWithin(const Sprite& sprite, int rows, bool ahead);

  UiAtlas& atlas_;
  std::unordered_map<std::uint64_t, UiAtlas::Region> placed_;
  std::uint32_t generation_ = 0;
};

class UiPainter2D {
 public:
  UiPainter2D(UiShapeList& out, UiAtlas& atlas, GlyphCache& glyphs, SpriteAtlasCache& sprites, double realTime)
      : out_(out), atlas_(atlas), glyphs_(glyphs), sprites_(sprites), realTime_(realTime) {}

  void SetCanvas(const CanvasViewport& viewport) { viewport_ = viewport; }
  // Screen pixels per layout unit of the current canvas.
  float canvasScale() const { return viewport_.scale; }
  double realTime() const { return realTime_; }
  GlyphCache& glyphs() { return glyphs_; }
  UiAtlas& atlas() { return atlas_; }

  // A quad over `local` (a rectangle in the node's own space, y up), in the node's clip.
  UiQuad& Add(const UiNode& node, const UiRect& local, UiShapeKind kind, const glm::vec4& color);
  // A quad straight in screen pixels (axis-aligned), in the node's clip.
  UiQuad& AddScreen(const UiNode& node, glm::vec2 topLeft, glm::vec2 size, UiShapeKind kind, const glm::vec4& color);
  // Points a Sprite quad at a region of the atlas.
  void SetRegion(UiQuad& quad, const UiAtlas::Region& region);
  std::optional<UiAtlas::Region> PlaceSprite(const Sprite& sprite) { return sprites_.Place(sprite); }

  // Bars around the reference area, for canvases with a visible background colour.
  void AddLetterbox(const CanvasViewport& viewport, const glm::vec4& color);
  // Atlas views and normalised texture coordinates; call once after the last quad.
  void Finish();

 private:
  UiShapeList& out_;
  UiAtlas& atlas_;
  GlyphCache& glyphs_;
  SpriteAtlasCache& sprites_;
  double realTime_;
  CanvasViewport viewport_;
};

}  // namespace Quillmoor
