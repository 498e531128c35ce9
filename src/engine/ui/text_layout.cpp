// Greedy line filling: a line breaks at its last space once a character would cross the right
// edge, or before that character when the line has no space. Trailing spaces hang outside.
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/utf8.h"

namespace Quillmoor {
namespace {

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

void LayoutText(std::string_view text, const TextStyle& style, glm::vec2 rectSize, Font* font, TextLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  if (out.glyphs.capacity() < 32) out.glyphs.reserve(32);  // short texts never regrow
  if (out.lines.capacity() < 4) out.lines.reserve(4);
  out.textBytes = static_cast<std::uint32_t>(text.size());
  const float size = std::max(0.0f, style.fontSize);
  out.fontSize = size;
  const float scale = font ? font->Scale(size) : 0.0f;
  if (font) {
    out.ascent = font->ascent() * scale;
    out.descent = -font->descent() * scale;
    out.lineHeight = (font->ascent() - font->descent() + font->lineGap()) * scale * style.lineSpacing;
  } else {
    out.ascent = 0.9f * size;
    out.descent = 0.25f * size;
    out.lineHeight = 1.15f * size * style.lineSpacing;
  }
  const float boxAdvance = 0.6f * size;
  const float maxWidth = style.wrap ? rectSize.x : INFINITY;

  // Pass 1: pen positions relative to each line's start, with line ranges.
  TextLine line;
  float pen = 0.0f;
  int prevGlyph = 0;
  std::uint32_t breakAt = 0;  // first glyph after the line's last space; 0: none
  bool hasBreak = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::uint32_t byte = static_cast<std::uint32_t>(pos);
    const char32_t cp = utf8::Next(text, pos);
    PlacedGlyph g;
    g.byte = byte;
    if (cp == '\n') {
      g.visible = false;
      g.x = pen;
      out.glyphs.push_back(g);
      line.count = static_cast<std::uint32_t>(out.glyphs.size()) - line.first;
      out.lines.push_back(line);
      line = TextLine{};
      line.first = static_cast<std::uint32_t>(out.glyphs.size());
      pen = 0.0f;
      prevGlyph = 0;
      hasBreak = false;
      continue;
    }
    if (cp == '\r') continue;
    const bool space = IsSpace(cp);
    if (font) {
      const Font::Metrics m = font->Lookup(cp == '\t' ? U' ' : cp);
      g.glyph = m.glyph;
      g.missing = m.glyph == 0 && !space;
      g.advance = g.missing ? boxAdvance : m.advance * scale;
      if (!g.missing) pen += font->Kerning(prevGlyph, m.glyph) * scale;
      prevGlyph = m.glyph;
    } else {
      g.missing = !space;
      g.advance = boxAdvance;
    }
    g.visible = !space;
    const std::uint32_t index = static_cast<std::uint32_t>(out.glyphs.size());
    while (!space && pen + g.advance > maxWidth && index > line.first) {
      // Wrap: move the tail (from the last break, or just this glyph) to a new line.
      const std::uint32_t tail = hasBreak && breakAt > line.first && breakAt < index ? breakAt : index;
      line.count = tail - line.first;
      out.lines.push_back(line);
      line = TextLine{};
      line.first = tail;
      const float shift = tail < index ? out.glyphs[tail].x : pen;
      for (std::uint32_t i = tail; i < index; ++i) out.glyphs[i].x -= shift;
      pen -= shift;
      hasBreak = false;
    }
    g.x = pen;
    pen += g.advance;
    out.glyphs.push_back(g);
    if (space) {
      breakAt = index + 1;
      hasBreak = true;
    }
  }
  line.count = static_cast<std::uint32_t>(out.glyphs.size()) - line.first;
  out.lines.push_back(line);

  // Pass 2: line widths (trailing spaces excluded), alignment, baselines.
  const float blockHeight = out.lineHeight * static_cast<float>(out.lines.size() - 1) + out.ascent + out.descent;
  float top = 0.0f;
  if (Row(style.alignment) == 1) top = (rectSize.y - blockHeight) * 0.5f;
  if (Row(style.alignment) == 2) top = rectSize.y - blockHeight;
  for (std::size_t li = 0; li < out.lines.size(); ++li) {
    TextLine& l = out.lines[li];
    float width = 0.0f;
    for (std::uint32_t i = l.first; i < l.first + l.count; ++i) {
      const PlacedGlyph& g = out.glyphs[i];
      if (g.visible) width = std::max(width, g.x + g.advance);
    }
    l.width = width;
    l.left = 0.0f;
    if (Column(style.alignment) == 1) l.left = (rectSize.x - width) * 0.5f;
    if (Column(style.alignment) == 2) l.left = rectSize.x - width;
    l.baseline = top + out.ascent + out.lineHeight * static_cast<float>(li);
    for (std::uint32_t i = l.first; i < l.first + l.count; ++i) {
      out.glyphs[i].x += l.left;
      out.glyphs[i].baseline = l.baseline;
    }
  }
}

glm::vec2 TextExtent(const TextLayout& layout) {
  float width = 0.0f;
  for (const TextLine& l : layout.lines) width = std::max(width, l.width);
  const float height =
      layout.lineHeight * static_cast<float>(layout.lines.size() - 1) + layout.ascent + layout.descent;
  return {width, height};
}

bool TextFits(const TextLayout& layout, glm::vec2 rectSize) {
  // Half a unit of slack: pen positions are sums of floats.
  constexpr float kSlack = 0.5f;
  const glm::vec2 extent = TextExtent(layout);
  if (extent.x > rectSize.x + kSlack || extent.y > rectSize.y + kSlack) return false;
  for (std::size_t li = 0; li + 1 < layout.lines.size(); ++li) {
    const TextLine& l = layout.lines[li];
    if (l.count == 0) continue;
    // A line ended by a break or a space ends between words; any other end split a word.
    const PlacedGlyph& last = layout.glyphs[l.first + l.count - 1];
    if (last.visible) return false;
  }
  return true;
}

glm::vec2 TextLayout::CaretPosition(std::uint32_t byte) const {
  for (const PlacedGlyph& g : glyphs) {
    if (g.byte >= byte) return {g.x, g.baseline};
  }
  const TextLine& last = lines.back();
  if (last.count == 0) return {last.left, last.baseline};
  const PlacedGlyph& g = glyphs[last.first + last.count - 1];
  return {g.x + g.advance, g.baseline};
}

std::uint32_t TextLayout::ByteAt(glm::vec2 point) const {
  // The line whose band holds the point (clamped to the first and last).
  std::size_t li = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (point.y >= lines[i].baseline - ascent) li = i;
  }
  const TextLine& l = lines[li];
  for (std::uint32_t i = l.first; i < l.first + l.count; ++i) {
    const PlacedGlyph& g = glyphs[i];
    if (!g.visible && g.advance == 0.0f) return g.byte;  // a line break ends the line
    if (point.x < g.x + g.advance * 0.5f) return g.byte;
  }
  return li + 1 < lines.size() ? glyphs[lines[li + 1].first].byte : textBytes;
}

}  // namespace Quillmoor
