// Text layout caching and glyph painting: shadow, outline, then the glyphs, then the caret.
// Glyphs are baked at the canvas's pixel size, so a text at scale 1 maps texel to pixel; pen
// positions snap to whole pixels whenever the element is unrotated and unscaled.
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_painter.h"

namespace Quillmoor {

namespace {
// Width shrinks in proportion to the size, so the ratio of the overflow is a close first guess;
// wrapped texts reflow, so each try is also at least a few percent smaller.
void ShrinkToFit(std::string_view text, TextStyle& style, float floor, glm::vec2 size, Font* font, TextLayout& out) {
  LayoutText(text, style, size, font, out);
  for (int tries = 0; tries < 24 && !TextFits(out, size) && style.fontSize > floor; ++tries) {
    const glm::vec2 extent = TextExtent(out);
    float ratio = 0.94f;
    if (extent.x > size.x && extent.x > 0.0f) ratio = std::min(ratio, size.x / extent.x);
    if (extent.y > size.y && extent.y > 0.0f) ratio = std::min(ratio, size.y / extent.y);
    style.fontSize = std::max(floor, style.fontSize * ratio);
    LayoutText(text, style, size, font, out);
  }
}
}  // namespace

Text::Text() { raycastTarget = false; }

void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text.data(), text.size());
  ++revision_;
}

const TextLayout& Text::Layout(Font* font, glm::vec2 size) {
  Key key;
  key.style = Style();
  key.minFontSize = minFontSize;
  key.bestFit = bestFit;
  key.ellipsis = ellipsis;
  key.size = size;
  key.font = font;
  key.revision = revision_;
  if (!(key == key_) || layout_.lines.empty()) {
    key_ = key;
    cut_ = false;
    if (bestFit) {
      FitLayout(font, size);
    } else {
      LayoutText(text_, key.style, size, font, layout_);
    }
    ++layoutCount_;
  }
  return layout_;
}

void Text::FitLayout(Font* font, glm::vec2 size) {
  TextStyle style = key_.style;
  const float floor = std::min(fontSize, minFontSize > 0.0f ? minFontSize : fontSize * 0.25f);
  ShrinkToFit(text_, style, floor, size, font, layout_);
  if (!ellipsis || TextFits(layout_, size)) return;

  // At the floor and still too long: one line, cut where the rest and "…" fit.
  style.wrap = false;
  static constexpr std::string_view kEllipsis = "\u2026";
  LayoutText(text_, style, size, font, layout_);
  TextLayout mark;
  LayoutText(kEllipsis, style, size, font, mark);
  const float room = size.x - TextExtent(mark).x;
  std::uint32_t end = 0;
  const TextLine& line = layout_.lines.front();
  for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
    const PlacedGlyph& g = layout_.glyphs[i];
    if (g.x - line.left + g.advance > room) break;
    end = i + 1 < layout_.glyphs.size() ? layout_.glyphs[i + 1].byte : layout_.textBytes;
  }
  shown_.assign(text_, 0, end);
  while (!shown_.empty() && shown_.back() == ' ') shown_.pop_back();
  shown_ += kEllipsis;
  cut_ = true;
  LayoutText(shown_, style, size, font, layout_);
}

void Text::LayoutFor(Font* font, glm::vec2 size, TextLayout& out) const {
  TextStyle style = Style();
  if (!bestFit) {
    LayoutText(text_, style, size, font, out);
    return;
  }
  ShrinkToFit(text_, style, std::min(fontSize, minFontSize > 0.0f ? minFontSize : fontSize * 0.25f), size, font, out);
}

void Text::Paint(UiPainter2D& painter, const UiNode& node) {
  const glm::vec4 c = DrawnColor(node);
  if (c.a <= 0.0f || fontSize <= 0.0f) return;
  GlyphCache& cache = painter.glyphs();
  Font* font = cache.font(fontStyle);
  const TextLayout& layout = Layout(font, node.local.size());
  const float size = layout.fontSize;  // after fitting
  if (size <= 0.0f) return;
  const float fit = size / fontSize;   // outline and shadow shrink with the text
  const float wanted = size * painter.canvasScale();
  if (wanted < 0.5f) return;
  const int px = std::clamp(static_cast<int>(std::lround(wanted)), 1, GlyphCache::kMaxPixelSize);
  const float k = static_cast<float>(px) / size;  // bake pixels per layout unit

  // Baked placements are reused until the bake size, the atlas or the layout change.
  const std::uint32_t generation = painter.atlas().generation();
  bool stale = bakedPixelSize_ != px || bakedGeneration_ != generation || bakedLayout_ != layoutCount_;
  if (!stale) {
    for (const BakedGlyph& b : baked_) stale = stale || !b.ok;
  }
  if (stale) {
    baked_.reserve(layout.glyphs.capacity());  // grows with the layout, not one glyph at a time
    baked_.resize(layout.glyphs.size());
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
      const PlacedGlyph& g = layout.glyphs[i];
      baked_[i] = (g.visible && !g.missing && font) ? cache.Get(fontStyle, px, g.glyph) : BakedGlyph{{}, 0, 0, true};
    }
    bakedPixelSize_ = px;
    bakedGeneration_ = generation;
    bakedLayout_ = layoutCount_;
  }

  const UiAffine& a = node.toScreen;
  UiRect r = node.local;
  if (followCaret && layout.lines.size() == 1) {
    // Keep the caret in view, and never leave empty space on the right while text is hidden left.
    const float width = r.size().x, end = layout.lines[0].left + layout.lines[0].width;
    const float caretX = layout.CaretPosition(caret_.byte).x;
    if (caretX - scrollX_ > width) scrollX_ = caretX - width;
    if (caretX - scrollX_ < 0.0f) scrollX_ = caretX;
    scrollX_ = std::clamp(scrollX_, 0.0f, std::max(0.0f, end - width));
  } else {
    scrollX_ = 0.0f;
  }
  r.min.x -= scrollX_;
  // Unrotated and drawn at the bake size: glyph texels land on whole pixels.
  const bool snap = a.x.y == 0.0f && a.y.x == 0.0f && std::abs(a.x.x - k) < 1e-3f * k && std::abs(a.y.y + k) < 1e-3f * k;

  auto pass = [&](glm::vec2 offset, const glm::vec4& color) {
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
      const PlacedGlyph& g = layout.glyphs[i];
      if (!g.visible) continue;
      const glm::vec2 pen(r.min.x + g.x + offset.x, r.max.y - g.baseline + offset.y);
      if (g.missing) {
        // A clear box where the font has no glyph.
        const float em = size;
        const UiRect box{{pen.x + 0.08f * em, pen.y}, {pen.x + 0.52f * em, pen.y + 0.7f * em}};
        UiQuad& q = painter.Add(node, box, UiShapeKind::Rect, color);
        q.stroke = std::max(1.0f / k, 0.06f * em);
        continue;
      }
      const BakedGlyph& b = baked_[i];
      if (!b.ok || b.region.width == 0) continue;
      const glm::vec2 size(static_cast<float>(b.region.width), static_cast<float>(b.region.height));
      if (snap) {
        const glm::vec2 s = glm::round(a.Apply(pen)) + glm::vec2(b.xoff, b.yoff);
        UiQuad& q = painter.AddScreen(node, s, size, UiShapeKind::Sprite, color);
        q.size = size / k;
        painter.SetRegion(q, b.region);
      } else {
        const glm::vec2 tl(pen.x + static_cast<float>(b.xoff) / k, pen.y - static_cast<float>(b.yoff) / k);
        const UiRect box{{tl.x, tl.y - size.y / k}, {tl.x + size.x / k, tl.y}};
        UiQuad& q = painter.Add(node, box, UiShapeKind::Sprite, color);
        painter.SetRegion(q, b.region);
      }
    }
  };

  if (shadowColor.a > 0.0f && (shadowOffset.x != 0.0f || shadowOffset.y != 0.0f)) {
    pass(shadowOffset * fit, {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a});
  }
  if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
    const glm::vec4 oc(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a);
    const float d = outlineWidth * fit, e = d * 0.7071f;
    for (glm::vec2 o : {glm::vec2(d, 0), glm::vec2(-d, 0), glm::vec2(0, d), glm::vec2(0, -d), glm::vec2(e, e),
                        glm::vec2(-e, e), glm::vec2(e, -e), glm::vec2(-e, -e)}) {
      pass(o, oc);
    }
  }
  pass({0.0f, 0.0f}, c);

  if (caret_.visible) {
    const double period = caret_.blinkRate > 0.0f ? 1.0 / caret_.blinkRate : 0.0;
    const bool on = period <= 0.0 || std::fmod(painter.realTime() - caret_.blinkStart, period) < period * 0.5;
    if (on) {
      const glm::vec2 at = layout.CaretPosition(caret_.byte);
      const float x = r.min.x + at.x, y = r.max.y - at.y;
      const UiRect bar{{x - caret_.width * 0.5f, y - layout.descent}, {x + caret_.width * 0.5f, y + layout.ascent}};
      glm::vec4 cc = caret_.color;
      cc.a *= node.alpha;
      painter.Add(node, bar, UiShapeKind::Rect, cc);
    }
  }
}

}  // namespace Quillmoor
