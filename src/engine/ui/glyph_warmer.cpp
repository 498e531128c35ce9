// Rectangles are resolved down each tree the way the layout does it, hidden parts included; the
// texts and sprites are listed on each call, then baked one glyph or sprite at a time until the
// slice is spent.
#include "engine/ui/glyph_warmer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/frame_stats.h"
#include "engine/core/game_object.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quillmoor {

GlyphWarmer::GlyphWarmer(GlyphCache& glyphs, UiAtlas& atlas, SpriteAtlasCache& sprites)
    : cache_(glyphs), atlas_(atlas), sprites_(sprites), rows_(static_cast<int>(static_cast<float>(atlas.maxHeight()) * kAtlasShare)) {}

void GlyphWarmer::Collect(const GameObject& object, const UiRect& parent, const CanvasViewport& viewport) {
  UiRect rect = parent;
  if (const auto* rt = object.GetComponent<RectTransform>()) {
    UiAffine toParent;
    rt->Resolve(parent, rect, toParent);
    if (rt->safeArea != SafeAreaFit::None) {
      const float sign = rt->safeArea == SafeAreaFit::Inside ? 1.0f : -1.0f;
      rect.min += sign * glm::vec2(viewport.safeInsets.x, viewport.safeInsets.w);
      rect.max -= sign * glm::vec2(viewport.safeInsets.z, viewport.safeInsets.y);
    }
  }
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    const Component& c = object.GetComponentAt(i);
    if (const auto* text = dynamic_cast<const Text*>(&c)) items_.push_back({text, rect.size()});
    if (const auto* image = dynamic_cast<const Image*>(&c); image && image->shape == ImageShape::Sprite && image->sprite()) {
      images_.push_back(image->sprite().get());
    }
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) Collect(object.GetChild(i), rect, viewport);
}

void GlyphWarmer::GlyphsOf(const Item& item, float scale) {
  glyphs_.clear();
  pixelSize_ = 0;
  const Text& t = *item.text;
  Font* font = cache_.font(t.fontStyle);
  if (!font || t.fontSize <= 0.0f) return;
  t.LayoutFor(font, item.size, layout_);
  // The size Text::Paint bakes at.
  const float wanted = layout_.fontSize * scale;
  if (wanted < 0.5f) return;
  pixelSize_ = std::clamp(static_cast<int>(std::lround(wanted)), 1, GlyphCache::kMaxPixelSize);
  bool digits = false;
  for (const PlacedGlyph& g : layout_.glyphs) {
    if (g.visible && !g.missing) glyphs_.push_back(g.glyph);
  }
  for (char c : t.text()) digits = digits || (c >= '0' && c <= '9');
  if (digits) {
    for (char32_t c = U'0'; c <= U'9'; ++c) {
      if (const int g = font->Lookup(c).glyph) glyphs_.push_back(g);
    }
  }
  std::sort(glyphs_.begin(), glyphs_.end());
  glyphs_.erase(std::unique(glyphs_.begin(), glyphs_.end()), glyphs_.end());
}

std::chrono::microseconds GlyphWarmer::GlyphCost() const {
  const double side = static_cast<double>(pixelSize_);
  return std::chrono::microseconds(static_cast<std::int64_t>(glyphUsPerPixel_ * side * side));
}

bool GlyphWarmer::Bake(std::span<const GameObject* const> roots, const CanvasViewport& viewport,
                       std::chrono::microseconds budget, SpritesAhead sprites) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  using std::chrono::steady_clock;
  const auto start = steady_clock::now();
  const bool same = std::equal(roots.begin(), roots.end(), roots_.begin(), roots_.end()) && sprites == spritesAhead_ &&
                    viewport.scale == scale_ && atlas_.generation() == generation_;
  if (same && (done_ || !roomLeft_)) return false;
  // The texts are listed again on every call: between calls the trees may change, and the list
  // never holds on to what the caller has not vouched for now.
  items_.clear();
  images_.clear();
  for (const GameObject* root : roots) {
    if (root) Collect(*root, viewport.Rect(), viewport);
  }
  if (!same) {
    roots_.assign(roots.begin(), roots.end());
    scale_ = viewport.scale;
    spritesAhead_ = sprites;
    generation_ = atlas_.generation();
    next_ = 0;
    nextGlyph_ = 0;
    nextImage_ = 0;
    roomLeft_ = true;
    done_ = false;
  }
  if (next_ < items_.size()) GlyphsOf(items_[next_], scale_);
  bool first = true;
  while (roomLeft_ && next_ < items_.size()) {
    if (nextGlyph_ >= glyphs_.size()) {
      if (++next_ < items_.size()) GlyphsOf(items_[next_], scale_);
      nextGlyph_ = 0;
      continue;
    }
    const Text& text = *items_[next_].text;
    const int glyph = glyphs_[nextGlyph_];
    if (cache_.Baked(text.fontStyle, pixelSize_, glyph)) {
      ++nextGlyph_;
      continue;
    }
    const auto before = steady_clock::now();
    if (!first && before - start + GlyphCost() >= budget) return true;
    first = false;
    roomLeft_ = cache_.BakeAhead(text.fontStyle, pixelSize_, glyph, rows_);
    // Small glyphs' cost is mostly overhead; the large ones are the ones to foresee.
    if (pixelSize_ >= kMeasuredGlyphPixels) {
      const double us = static_cast<double>(duration_cast<microseconds>(steady_clock::now() - before).count());
      glyphUsPerPixel_ = us / (static_cast<double>(pixelSize_) * static_cast<double>(pixelSize_));
    }
    ++nextGlyph_;
  }
  while (roomLeft_ && nextImage_ < images_.size()) {
    const Sprite& sprite = *images_[nextImage_];
    if (!sprites_.Placed(sprite) && (sprites == SpritesAhead::kPaint || sprite.painted())) {
      const auto spent = duration_cast<microseconds>(steady_clock::now() - start);
      if (!first && spent >= budget) return true;
      first = false;
      FrameStats::Note("sprite_ahead");
      // An icon is painted a band of rows at a time (a whole one is tens of milliseconds on a
      // slow phone); the rest of it in the next call.
      if (PaintIconAhead(sprite, std::max(budget - spent, microseconds(1)))) return true;
      // A sprite that does not fit leaves the rest to try: a smaller one may.
      (void)sprites_.PlaceAhead(sprite, rows_);
    }
    ++nextImage_;
  }
  done_ = true;
  return false;
}

}  // namespace Quillmoor
