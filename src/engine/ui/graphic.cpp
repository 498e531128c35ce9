// Graphic colour as drawn, and Image painting.
#include "engine/ui/graphic.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/core/byte_fill.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_painter.h"

namespace Quillmoor {

glm::vec4 Graphic::DrawnColor(const UiNode& node) const {
  glm::vec4 c = color_ * tint_;
  // Group opacity scales alpha only; colour and tint already multiplied channel by channel, alpha
  // included. Own alpha 0.8, tint alpha 0.5 and node alpha 0.5 draw at 0.2.
  c.a *= node.alpha;
  return c;
}

namespace {
std::atomic<std::uint64_t> g_nextSpriteId{1};
}  // namespace

Sprite::Sprite(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(g_nextSpriteId.fetch_add(1)) {
  ResizeBytes(pixels_, static_cast<std::size_t>(width_) * height_ * 4);
  // Spends the once-flag on an empty call, so a later pixels() or Offer() skips its body and the
  // pixels given here stay.
  std::call_once(painted_, [] {});
  ready_.store(true, std::memory_order_release);
}

// Leaves the once-flag unspent: `paint` runs at the first pixels() call, unless an Offer() gets in
// before it.
Sprite::Sprite(int width, int height, std::function<std::vector<std::uint8_t>()> paint)
    : width_(width), height_(height), paint_(std::move(paint)), id_(g_nextSpriteId.fetch_add(1)) {}

const std::vector<std::uint8_t>& Sprite::pixels() const {
  // Callers on other threads wait here until the first one has finished, so the reference returned
  // below always points at complete pixels.
  std::call_once(painted_, [this] {
    // The exchange empties paint_ before the call, so the function and whatever it captured are
    // freed once it has run.
    if (paint_) pixels_ = std::exchange(paint_, nullptr)();
    ResizeBytes(pixels_, static_cast<std::size_t>(width_) * height_ * 4);
    ready_.store(true, std::memory_order_release);
  });
  return pixels_;
}

void Sprite::Offer(std::vector<std::uint8_t> rgba) const {
  // Shares the flag with pixels(): whichever comes first supplies the picture, and an offer that
  // comes later is dropped.
  std::call_once(painted_, [this, &rgba] {
    paint_ = nullptr;
    pixels_ = std::move(rgba);
    ResizeBytes(pixels_, static_cast<std::size_t>(width_) * height_ * 4);
    ready_.store(true, std::memory_order_release);
  });
}

void Image::SetSprite(SpritePtr sprite) {
  sprite_ = std::move(sprite);
  shape = sprite_ ? ImageShape::Sprite : ImageShape::Rect;
}

void Image::Paint(UiPainter2D& painter, const UiNode& node) {
  const glm::vec4 c = DrawnColor(node);
  if (c.a <= 0.0f) return;
  const bool filled = fillMethod != UiFillMethod::None;
  if (filled && fillAmount_ <= 0.0f) return;
  UiRect r = node.local;
  if (r.Empty()) return;
  UiShapeKind kind = UiShapeKind::Rect;
  std::optional<UiAtlas::Region> region;
  switch (shape) {
    case ImageShape::Rect: break;
    case ImageShape::RoundedRect: kind = UiShapeKind::RoundedRect; break;
    case ImageShape::Ellipse: kind = UiShapeKind::Ellipse; break;
    case ImageShape::Sprite:
      // Without a sprite the kind is still Rect and no region is set, so a plain rectangle is
      // drawn.
      if (!sprite_) break;
      region = painter.PlaceSprite(*sprite_);
      if (!region) return;  // no room this frame; the atlas is emptied before the next
      if (preserveAspect && sprite_->width() > 0 && sprite_->height() > 0) {
        const glm::vec2 size = r.size();
        const float aspect = static_cast<float>(sprite_->width()) / static_cast<float>(sprite_->height());
        glm::vec2 fit = size;
        // The side that is too long shrinks. A square sprite (aspect 1) in a 200x100 rectangle has
        // 2 > 1, so its width becomes 100, centred.
        if (size.x / size.y > aspect) {
          fit.x = size.y * aspect;
        } else {
          fit.y = size.x / aspect;
        }
        const glm::vec2 centre = r.center();
        r = {centre - fit * 0.5f, centre + fit * 0.5f};
      }
      break;
  }
  UiQuad& q = painter.Add(node, r, kind, c);
  if (region) painter.SetRegion(q, *region);
  if (kind == UiShapeKind::RoundedRect) q.radius = std::clamp(cornerRadius, 0.0f, std::min(q.size.x, q.size.y) * 0.5f);
  if (kind != UiShapeKind::Sprite) q.stroke = std::max(0.0f, outlineWidth);
  if (filled) q.fill = {fillMethod, fillOrigin, fillClockwise, fillAmount_};
}

}  // namespace Quillmoor
