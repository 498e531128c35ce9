// Text layout: places the characters of a UTF-8 string in a rectangle (layout units, from the
// rectangle's top-left corner, y down): kerning, word wrap, explicit line breaks, and the nine
// alignments. Characters the font lacks keep a box-sized advance and are drawn as boxes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/font.h"

namespace Quillmoor {

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  float fontSize = 40.0f;  // height of the em square in layout units
  FontStyle fontStyle = FontStyle::Regular;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;         // break lines at spaces (or inside a word too long for a line)
  float lineSpacing = 1.0f;
  bool operator==(const TextStyle&) const = default;
};

struct PlacedGlyph {
  float x = 0.0f;         // pen position
  float baseline = 0.0f;
  float advance = 0.0f;
  int glyph = 0;
  std::uint32_t byte = 0;  // where the character starts in the text
  bool missing = false;    // the font lacks it: drawn as a fallback box
  bool visible = true;     // false for white space and line breaks
};

struct TextLine {
  std::uint32_t first = 0, count = 0;  // glyph range
  float left = 0.0f;                   // pen x where the line starts (after alignment)
  float width = 0.0f;                  // without trailing spaces
  float baseline = 0.0f;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;  // at least one, also for empty text
  std::uint32_t textBytes = 0;
  float fontSize = 0.0f;
  float lineHeight = 0.0f;
  float ascent = 0.0f;   // above the baseline
  float descent = 0.0f;  // below it (positive)

  // Pen position (x, baseline) of a caret before the character at `byte` (or at the end).
  glm::vec2 CaretPosition(std::uint32_t byte) const;
  // The caret offset nearest to a point in the rectangle's space.
  std::uint32_t ByteAt(glm::vec2 point) const;
};

// `font` may be null (no font could be loaded): every character is then a box.
void LayoutText(std::string_view text, const TextStyle& style, glm::vec2 rectSize, Font* font, TextLayout& out);

// Whether a laid-out text stays inside a rectangle of `rectSize`: no line wider than it, the lines
// no taller than it, and no word broken across lines (a wrap inside a word, "500" over "0").
bool TextFits(const TextLayout& layout, glm::vec2 rectSize);
// The widest line and the block's height.
glm::vec2 TextExtent(const TextLayout& layout);

}  // namespace Quillmoor
