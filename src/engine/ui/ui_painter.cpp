// Quad helpers, letterbox bars and sprite placement for the paint pass.
#include "engine/ui/ui_painter.h"

namespace Quillmoor {

// Converts element rectangles into quads of the shape list and copies sprites into the shared
// atlas. The sprite cache remembers regions by sprite id, and they count only while the atlas
// generation is the one they were made in. Sprite quads carry pixel coordinates until Finish()
// scales them by the final atlas size, so it has to run once, after the last quad.
std::optional<UiAtlas::Region> SpriteAtlasCache::Place(const Sprite& sprite) {
  return PlaceWithin(sprite, atlas_.maxHeight(), false);
}

bool SpriteAtlasCache::PlaceAhead(const Sprite& sprite, int rows) { return PlaceWithin(sprite, rows, true).has_value(); }

bool SpriteAtlasCache::Placed(const Sprite& sprite) {
  if (generation_ != atlas_.generation()) return false;
  return placed_.find(sprite.id()) != placed_.end();
}

std::optional<UiAtlas::Region> SpriteAtlasCache::PlaceWithin(const Sprite& sprite, int rows, bool ahead) {
  // Must precede the lookup, or a region from before the atlas was emptied could be returned.
  if (generation_ != atlas_.generation()) {
    placed_.clear();
    generation_ = atlas_.generation();
  }
  auto it = placed_.find(sprite.id());
  if (it != placed_.end()) return it->second;
  std::optional<UiAtlas::Region> r =
      ahead ? atlas_.AllocateWithin(sprite.width(), sprite.height(), rows) : atlas_.Allocate(sprite.width(), sprite.height());
  // A failure is not remembered, so a later call tries again.
  if (!r) return std::nullopt;
  atlas_.BlitRgba(*r, sprite.pixels().data(), sprite.width() * 4);
  placed_.emplace(sprite.id(), *r);
  return r;
}

// The returned reference is good only until another quad is added, since the vector may move.
UiQuad& UiPainter2D::Add(const UiNode& node, const UiRect& local, UiShapeKind kind, const glm::vec4& color) {
  UiQuad& q = out_.quads.emplace_back();
  const glm::vec2 size = local.size();
  // The origin is the top-left corner, and axisV is negated so v runs downwards. A rectangle from
  // (-50, -20) to (50, 20) starts at (-50, 20) with axes 100 and -40 long.
  q.origin = node.toScreen.Apply({local.min.x, local.max.y});
  q.axisU = node.toScreen.x * size.x;
  q.axisV = node.toScreen.y * -size.y;
  q.size = size;
  q.color = color;
  q.kind = kind;
  q.clip = node.clip;
  return q;
}

UiQuad& UiPainter2D::AddScreen(const UiNode& node, glm::vec2 topLeft, glm::vec2 size, UiShapeKind kind,
                               const glm::vec4& color) {
  UiQuad& q = out_.quads.emplace_back();
  q.origin = topLeft;
  q.axisU = {size.x, 0.0f};
  q.axisV = {0.0f, size.y};
  q.size = size;
  q.color = color;
  q.kind = kind;
  q.clip = node.clip;
  return q;
}

void UiPainter2D::SetRegion(UiQuad& quad, const UiAtlas::Region& region) {
  quad.kind = UiShapeKind::Sprite;
  quad.atlas = 0;
  quad.uv = {region.x, region.y, region.x + region.width, region.y + region.height};
}

void UiPainter2D::AddLetterbox(const CanvasViewport& v, const glm::vec4& color) {
  if (color.a <= 0.0f) return;
  const glm::vec2 screen(v.screen);
  const glm::vec2 area = v.size * v.scale;
  const glm::vec2 lo = v.offset, hi = v.offset + area;
  auto bar = [&](glm::vec2 a, glm::vec2 b) {
    if (b.x - a.x < 0.5f || b.y - a.y < 0.5f) return;
    UiQuad& q = out_.quads.emplace_back();
    q.origin = a;
    q.axisU = {b.x - a.x, 0.0f};
    q.axisV = {0.0f, b.y - a.y};
    q.size = b - a;
    q.color = color;
  };
  // The side bars take the full height and the other two fit between them, so a translucent colour
  // is not blended twice in the corners.
  bar({0.0f, 0.0f}, {lo.x, screen.y});
  bar({hi.x, 0.0f}, {screen.x, screen.y});
  bar({lo.x, 0.0f}, {hi.x, lo.y});
  bar({lo.x, hi.y}, {hi.x, screen.y});
}

void UiPainter2D::Finish() {
  const glm::vec2 inv(1.0f / static_cast<float>(atlas_.width()), 1.0f / static_cast<float>(atlas_.height()));
  for (UiQuad& q : out_.quads) {
    if (q.kind == UiShapeKind::Sprite) q.uv *= glm::vec4(inv, inv);
  }
  out_.atlases.push_back(atlas_.View(0));
}

}  // namespace Quillmoor
