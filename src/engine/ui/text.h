// Text: a UTF-8 string drawn with the baked DejaVu Sans atlas in the element's rectangle:
// size, regular or bold, nine alignments, word wrap, colour, and an optional outline and drop
// shadow for legibility over the 3D scene. With bestFit a text that would spill out of its
// rectangle (or break a word across lines) is drawn smaller, down to minFontSize, and past that
// cut with an ellipsis when `ellipsis` is set. Characters the font lacks show as boxes. Texts do
// not catch presses unless raycastTarget is set.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace Quillmoor {

class Text : public Graphic {
 public:
  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);

  float fontSize = 40.0f;  // em height in layout units
  FontStyle fontStyle = FontStyle::Regular;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  float outlineWidth = 0.0f;  // layout units; 0: none
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  glm::vec2 shadowOffset{0.0f, 0.0f};  // layout units, y up (e.g. {3, -3})
  bool bestFit = false;
  float minFontSize = 0.0f;  // bestFit's floor; 0: a quarter of fontSize
  bool ellipsis = false;     // at the floor, cut the text with "…" rather than let it spill

  // The size the text is drawn at after fitting (fontSize unless bestFit shrank it).
  float fittedFontSize() const { return layout_.fontSize > 0.0f ? layout_.fontSize : fontSize; }
  // What is drawn: the text, or its cut with the ellipsis.
  const std::string& shownText() const { return cut_ ? shown_ : text_; }
  // The rectangle size of the last layout.
  glm::vec2 lastLayoutSize() const { return key_.size; }

  // The layout in a rectangle of `size` layout units, redone only when something that
  // affects it changed. Positions from the rectangle's top-left corner, y down.
  const TextLayout& Layout(Font* font, glm::vec2 size);
  // The layout in a rectangle of `size` after fitting (the ellipsis cut aside) into `out`, leaving
  // the drawn one alone: what a text not yet shown will need baked.
  void LayoutFor(Font* font, glm::vec2 size, TextLayout& out) const;
  // The layout as last drawn (empty before the first paint).
  const TextLayout& lastLayout() const { return layout_; }

  // A caret drawn after the text (input fields): byte offset into the text, blink start time.
  struct Caret {
    bool visible = false;
    std::uint32_t byte = 0;
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    float width = 4.0f;
    double blinkStart = 0.0;
    float blinkRate = 0.85f;  // on-off cycles a second; 0: steady
  };
  void SetCaret(const Caret& caret) { caret_ = caret; }
  // One-line editing: slide the text sideways so the caret stays inside the rectangle.
  bool followCaret = false;
  // How far (layout units) the text is slid left to show the caret.
  float scrollX() const { return scrollX_; }
  const Caret& caret() const { return caret_; }

  void Paint(UiPainter2D& painter, const UiNode& node) override;

 private:
  struct Key {
    TextStyle style;
    float minFontSize = 0.0f;
    bool bestFit = false, ellipsis = false;
    glm::vec2 size{-1.0f};
    const Font* font = nullptr;
    std::uint64_t revision = 0;
    bool operator==(const Key&) const = default;
  };

  void FitLayout(Font* font, glm::vec2 size);
  TextStyle Style() const { return TextStyle{fontSize, fontStyle, alignment, wrap, lineSpacing}; }

  std::string text_;
  std::string shown_;  // the cut text while cut_
  bool cut_ = false;
  std::uint64_t revision_ = 1;
  Key key_;
  TextLayout layout_;
  // Baked glyph placements of the last paint, valid while bake size and atlas generation hold.
  std::vector<BakedGlyph> baked_;
  int bakedPixelSize_ = 0;
  std::uint32_t bakedGeneration_ = 0;
  std::uint64_t layoutCount_ = 0;
  std::uint64_t bakedLayout_ = 0;
  Caret caret_;
  float scrollX_ = 0.0f;
};

}  // namespace Quillmoor
