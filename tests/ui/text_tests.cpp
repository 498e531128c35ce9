// Text: layout (wrapping, alignment, UTF-8, caret positions, missing glyphs) and what is drawn
// (ink inside the rectangle, where alignment puts it, outline and shadow, fallback boxes).
#include <fstream>

#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

using TextTest = UiTest;

// Horizontal middle of the ink in a box.
float InkCentreX(const UiImage& img, const UiRect& box) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(box.min.y); y < static_cast<int>(box.max.y); ++y) {
    for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.max.x); ++x) {
      if (InkIn(img, {{float(x), float(y)}, {float(x + 1), float(y + 1)}}) > 0) sum += x, ++n;
    }
  }
  return n ? static_cast<float>(sum / n) : -1.0f;
}

TEST_F(TextTest, LayoutWrapsAlignsAndMapsCarets) {
  Font* font = ui.glyphs().font(FontStyle::Regular);
  ASSERT_NE(font, nullptr) << ui.fontError();
  TextLayout l;
  TextStyle style;
  style.fontSize = 40.0f;
  style.alignment = TextAnchor::UpperLeft;

  LayoutText("one two three four five", style, {200, 400}, font, l);
  ASSERT_GE(l.lines.size(), 3u);
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, 200.0f);
  EXPECT_FLOAT_EQ(l.lines[0].left, 0.0f);
  EXPECT_NEAR(l.lines[1].baseline - l.lines[0].baseline, l.lineHeight, 1e-3f);
  // Words are never split while a space is there to break at.
  for (const TextLine& line : l.lines) {
    const PlacedGlyph& first = l.glyphs[line.first];
    EXPECT_TRUE(first.byte == 0 || std::string_view("one two three four five")[first.byte - 1] == ' ');
  }

  style.wrap = false;
  LayoutText("one two three four five", style, {200, 400}, font, l);
  EXPECT_EQ(l.lines.size(), 1u);
  EXPECT_GT(l.lines[0].width, 200.0f);

  LayoutText("a\nb\n", style, {200, 400}, font, l);  // explicit breaks, also a trailing one
  EXPECT_EQ(l.lines.size(), 3u);

  // A word longer than the line breaks inside the word.
  style.wrap = true;
  LayoutText("WWWWWWWWWWWW", style, {100, 400}, font, l);
  EXPECT_GE(l.lines.size(), 3u);
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, 100.0f);

  style.alignment = TextAnchor::LowerRight;
  LayoutText("Hi", style, {300, 100}, font, l);
  EXPECT_NEAR(l.lines[0].left + l.lines[0].width, 300.0f, 1e-3f);
  EXPECT_NEAR(l.lines[0].baseline + l.descent, 100.0f, 1e-3f);
  style.alignment = TextAnchor::MiddleCenter;
  LayoutText("Hi", style, {300, 100}, font, l);
  EXPECT_NEAR(l.lines[0].left * 2 + l.lines[0].width, 300.0f, 1e-3f);

  // Multi-byte characters: one glyph each, carets on character starts.
  style.alignment = TextAnchor::UpperLeft;
  const std::string s = "aé€日b";  // 1, 2, 3, 3 and 1 bytes
  LayoutText(s, style, {1000, 100}, font, l);
  ASSERT_EQ(l.glyphs.size(), 5u);
  EXPECT_EQ(l.glyphs[1].byte, 1u);
  EXPECT_EQ(l.glyphs[2].byte, 3u);
  EXPECT_EQ(l.glyphs[3].byte, 6u);
  EXPECT_EQ(l.glyphs[4].byte, 9u);
  EXPECT_FALSE(l.glyphs[1].missing);
  EXPECT_TRUE(l.glyphs[3].missing);  // DejaVu Sans has no CJK: a box
  EXPECT_FLOAT_EQ(l.CaretPosition(3).x, l.glyphs[2].x);
  EXPECT_FLOAT_EQ(l.CaretPosition(static_cast<std::uint32_t>(s.size())).x, l.glyphs[4].x + l.glyphs[4].advance);
  EXPECT_EQ(l.ByteAt({l.glyphs[2].x + 1.0f, 20}), 3u);
  EXPECT_EQ(l.ByteAt({5000, 20}), s.size());

  LayoutText("", style, {100, 100}, font, l);
  EXPECT_EQ(l.lines.size(), 1u);
  EXPECT_TRUE(l.glyphs.empty());
}

TEST_F(TextTest, DrawnTextShowsInkWhereItsAlignmentPutsIt) {
  Text& t = AddText(root(), "Label", UiPlace::At({0, 0}, {800, 200}), "Level: 12", 80, {1, 1, 1, 1},
                    TextAnchor::MiddleLeft);
  Frames();
  const UiRect box = t.GetComponent<RectTransform>()->ScreenBounds();
  Draw();
  const int ink = InkIn(picture, box);
  EXPECT_GT(ink, 300);
  EXPECT_EQ(InkIn(picture, {{0, 0}, {540, box.min.y - 2}}), 0);  // nothing outside the box
  const float left = InkCentreX(picture, box);
  t.alignment = TextAnchor::MiddleRight;
  Draw();
  const float right = InkCentreX(picture, box);
  EXPECT_GT(right - left, 100.0f);
  EXPECT_NEAR(InkIn(picture, box), ink, ink * 0.05);

  t.outlineColor = {1, 0, 0, 1};
  t.outlineWidth = 4.0f;
  Draw();
  EXPECT_GT(PixelsNear(picture, box, {1, 0, 0, 1}, 40), 100);
  EXPECT_GT(InkIn(picture, box), ink);
  t.outlineWidth = 0.0f;
  t.shadowColor = {0, 1, 0, 1};
  t.shadowOffset = {6, -6};
  Draw();
  EXPECT_GT(PixelsNear(picture, box, {0, 1, 0, 1}, 40), 100);

  t.SetText("");
  Draw();
  EXPECT_EQ(InkIn(picture, box), 0);
}

TEST_F(TextTest, BestFitShrinksWhatWouldSpillAndCutsWithAnEllipsisAtItsFloor) {
  Font* font = ui.glyphs().font(FontStyle::Bold);
  ASSERT_NE(font, nullptr) << ui.fontError();
  struct Case {
    const char* text;
    glm::vec2 box;
    bool wrap, ellipsis;
    bool shrinks, cut;
  };
  const std::string name(64, 'W');
  for (const Case c : {Case{"500", {150, 110}, true, false, false, false},          // fits: untouched
                       Case{"50000", {150, 110}, true, false, true, false},         // would break "500" / "00"
                       Case{"1999999999", {300, 80}, false, false, true, false},    // too wide on its one line
                       Case{"Watch a short video", {420, 200}, true, false, false, false},  // wraps between words
                       Case{name.c_str(), {578, 116}, false, true, true, true}}) {
    SCOPED_TRACE(c.text);
    Text t;
    t.SetText(c.text);
    t.fontSize = 60.0f;
    t.fontStyle = FontStyle::Bold;
    t.wrap = c.wrap;
    t.bestFit = true;
    t.minFontSize = 34.0f;
    t.ellipsis = c.ellipsis;
    const TextLayout& l = t.Layout(font, c.box);
    EXPECT_TRUE(TextFits(l, c.box));
    EXPECT_EQ(t.fittedFontSize() < 60.0f, c.shrinks);
    EXPECT_GE(t.fittedFontSize(), 34.0f);
    EXPECT_EQ(t.shownText() != c.text, c.cut);
    if (c.cut) {
      EXPECT_EQ(t.shownText(), std::string(t.shownText().size() - 3, 'W') + "\u2026");
    }
    t.bestFit = false;  // the same text without the fit spills or breaks a word
    EXPECT_EQ(!TextFits(t.Layout(font, c.box), c.box), c.shrinks);
  }
}

TEST_F(TextTest, MissingGlyphsAndAMissingFontShowBoxes) {
  Text& t = AddText(root(), "Label", UiPlace::At({0, 0}, {800, 200}), "日本", 80, {1, 1, 1, 1});
  Frames();
  const UiRect box = t.GetComponent<RectTransform>()->ScreenBounds();
  Draw();
  EXPECT_GT(InkIn(picture, box), 100);
  int boxes = 0;
  for (const UiQuad& q : shapes.quads) boxes += q.kind == UiShapeKind::Rect && q.stroke > 0.0f;
  EXPECT_EQ(boxes, 2);

  // Without fonts every character is a box, and the failure comes back as a value.
  UiSystemOptions o = Options({540, 960});
  o.regularFont = "/nonexistent/font.ttf";
  o.boldFont = "/etc/hostname";
  engine.RemoveSystem(ui);
  UiSystem bare(o);
  EXPECT_NE(bare.fontError().find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_NE(bare.fontError().find("/etc/hostname"), std::string::npos);
  t.SetText("Hi");
  bare.BuildShapes({540, 960}, shapes);
  boxes = 0;
  for (const UiQuad& q : shapes.quads) boxes += q.kind == UiShapeKind::Rect && q.stroke > 0.0f;
  EXPECT_EQ(boxes, 2);
  engine.AddSystem(ui);
}

TEST_F(TextTest, GlyphsAreBakedAtTheScreenSizeAndReused) {
  Text& t = AddText(root(), "Label", UiPlace::At({0, 0}, {800, 200}), "Bake", 60, {1, 1, 1, 1});
  Frames();
  Draw();
  const std::uint64_t revision = ui.atlas().revision();
  ASSERT_FALSE(shapes.quads.empty());
  // Half scale: 60-unit text is baked at 30 pixels, and glyph quads land on whole pixels.
  for (const UiQuad& q : shapes.quads) {
    EXPECT_EQ(q.kind, UiShapeKind::Sprite);
    EXPECT_FLOAT_EQ(q.origin.x, std::round(q.origin.x));
    EXPECT_FLOAT_EQ(q.origin.y, std::round(q.origin.y));
    EXPECT_LT(q.axisV.y, 30.0f);
  }
  Draw();
  EXPECT_EQ(ui.atlas().revision(), revision);  // nothing baked twice
  // Scaling the element (an animation) scales the quads, not the bake.
  t.GetComponent<RectTransform>()->SetLocalScale({2, 2, 1});
  Draw();
  EXPECT_EQ(ui.atlas().revision(), revision);
  ui.SetScreenSize({1080, 1920});
  Draw();
  EXPECT_NE(ui.atlas().revision(), revision);  // a new screen size bakes a new size
}

// A start drawn with one pair of fonts, then the whole ones: the letters already laid out and
// baked must be drawn from the new fonts, as a fresh start with them would draw them.
TEST_F(TextTest, LoadedFontsRedrawTheTextsAndAFailedFontKeepsTheOneBefore) {
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  AddText(root(), "Label", UiPlace::At({0, 0}, {800, 200}), "Quillmoor 42%", 60, {1, 1, 1, 1});
  Frames();
  const std::vector<std::uint8_t> sans = Draw().rgba;

  ASSERT_EQ(ui.LoadFonts(dir + "DejaVuSerif.ttf", dir + "DejaVuSerif-Bold.ttf"), "");
  Frames();
  const std::vector<std::uint8_t> serif = Draw().rgba;
  EXPECT_NE(serif, sans);
  // What is baked now is Serif's letters, not Sans bakes found under Serif's glyph numbers.
  Font* serifFont = ui.glyphs().font(FontStyle::Regular);
  std::vector<std::uint8_t> coverage;
  for (const char c : std::string_view("Quillmoor42%")) {
    const int glyph = serifFont->Lookup(static_cast<char32_t>(c)).glyph;
    const BakedGlyph& baked = ui.glyphs().Get(FontStyle::Regular, 30, glyph);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    serifFont->Rasterize(glyph, serifFont->Scale(30.0f), coverage, w, h, xoff, yoff);
    EXPECT_TRUE(baked.ok && baked.region.width == w && baked.region.height == h && baked.xoff == xoff && baked.yoff == yoff)
        << "'" << c << "' baked " << baked.region.width << "x" << baked.region.height << ", Serif draws " << w << "x" << h;
  }

  // Serif numbers its glyphs otherwise: a layout or bake kept from before would show here.
  ASSERT_EQ(ui.LoadFonts(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf"), "");
  Frames();
  EXPECT_EQ(Draw().rgba, sans);

  const Font* regular = ui.glyphs().font(FontStyle::Regular);
  const std::string error = ui.LoadFonts("/nonexistent/Regular.ttf", dir + "DejaVuSerif-Bold.ttf");
  EXPECT_NE(error.find("/nonexistent/Regular.ttf"), std::string::npos) << error;
  EXPECT_EQ(ui.fontError(), error);
  EXPECT_EQ(ui.glyphs().font(FontStyle::Regular), regular);
  Frames();
  EXPECT_EQ(Draw().rgba, sans);
}

TEST(FontLoadTest, NamesTheFileThatIsMissingOrNoFont) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/empty.ttf").close();
  std::ofstream(dir + "/words.ttf") << "not a font at all, only words";
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {dir + "/missing.ttf", "cannot open font "},
      {dir + "/empty.ttf", "not a TrueType font: "},
      {dir + "/words.ttf", "not a TrueType font: "},
  };
  for (const auto& c : cases) {
    const FontLoadResult r = Font::Load(c.path);
    EXPECT_EQ(r.font, nullptr) << c.path;
    EXPECT_EQ(r.error, c.error + c.path);
  }
  const FontLoadResult good = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_NE(good.font, nullptr) << good.error;
  EXPECT_NE(good.font->Lookup(U'Q').glyph, 0);
}

}  // namespace
}  // namespace Quillmoor::testing
