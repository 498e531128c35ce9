// GlyphWarmer: bakes the glyphs that texts not yet shown will need, ahead of the frame that first
// shows them, a slice of time at a go (a loading view's frames have room; a frame of play does not,
// and a glyph's first bake at a heading's size costs a slow phone tens of milliseconds). It takes
// trees of elements, shown or hidden, laid out as children of a canvas (a view, or the template a
// view is copied from), and bakes each text's characters at the size it will be drawn at, with the
// digits too for a text that holds one (counters, levels, times change their numbers). Then it
// paints the trees' sprites (icons, tens of milliseconds each at a phone's pace) and puts them in
// the atlas, one a step, so their first drawing only draws.
// It fills only the top part of the atlas, so glyphs drawn now always find room.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/text_layout.h"

namespace Quillmoor {

class GameObject;
class Text;

// Whether baking ahead paints the sprites not painted yet, or leaves them (and their time) to be
// painted elsewhere and puts in the atlas only those that are.
enum class SpritesAhead : std::uint8_t { kPlacePainted, kPaint };

class GlyphWarmer {
 public:
  // The share of the atlas's largest height that baking ahead may fill.
  static constexpr float kAtlasShare = 0.75f;
  // Glyphs from this size on set the expected cost of the next ones.
  static constexpr int kMeasuredGlyphPixels = 32;

  GlyphWarmer(GlyphCache& glyphs, UiAtlas& atlas, SpriteAtlasCache& sprites);

  // Bakes for about `budget` (at least one glyph or sprite) the glyphs and sprites of the texts
  // under `roots`; true while some are left. Listing the trees counts in
  // the budget, and a glyph whose bake looks longer than what is left (its size by the cost of the
  // last large one) waits for the next call. The roots must be alive for the call only; progress is kept between calls with
  // the same roots, and starts over when the roots, the canvas scale or the atlas's generation
  // change. Stops early, until the atlas is emptied, when the share it may fill is used up.
  bool Bake(std::span<const GameObject* const> roots, const CanvasViewport& viewport,
            std::chrono::microseconds budget, SpritesAhead sprites = SpritesAhead::kPaint);

 private:
  struct Item {
    const Text* text;
    glm::vec2 size;  // its rectangle, layout units
  };
  void Collect(const GameObject& object, const UiRect& parent, const CanvasViewport& viewport);
  // An item's glyphs at their bake size into glyphs_ and pixelSize_ (none: nothing to bake).
  void GlyphsOf(const Item& item, float scale);
  // What baking one glyph at pixelSize_ is expected to take, from the last large one's cost.
  std::chrono::microseconds GlyphCost() const;

  GlyphCache& cache_;
  UiAtlas& atlas_;
  SpriteAtlasCache& sprites_;
  int rows_;
  std::vector<const GameObject*> roots_;  // compared with the next call's, never followed
  std::vector<Item> items_;               // this call's
  std::vector<const Sprite*> images_;     // this call's, after the texts
  float scale_ = 0.0f;
  SpritesAhead spritesAhead_ = SpritesAhead::kPaint;
  std::uint32_t generation_ = 0;
  std::size_t next_ = 0;       // item
  std::size_t nextGlyph_ = 0;  // in glyphs_ of that item
  std::size_t nextImage_ = 0;
  bool roomLeft_ = true;
  bool done_ = false;
  int pixelSize_ = 0;
  double glyphUsPerPixel_ = 0.0;  // a baked glyph's time by its size squared; 0 until measured
  TextLayout layout_;
  std::vector<int> glyphs_;
};

}  // namespace Quillmoor
