// What gets drawn: group opacity, fill amounts (including the values callers really pass),
// shapes and outlines, and the button tints.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/icon_canvas.h"
#include "engine/ui/icons.h"
#include "engine/ui/picture_warmer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

// 540x960: half scale, so 200 layout units are 100 pixels.
class PaintTest : public UiTest {
 protected:
  // Screen box of an element after a frame.
  UiRect BoxOf(const Component& c) { return c.GetComponent<RectTransform>()->ScreenBounds(); }
};

TEST_F(PaintTest, GroupOpacityMultipliesEveryChildColour) {
  RectTransform& outer = AddElement(root(), "Outer", UiPlace::Fill());
  CanvasGroup& g1 = outer.gameObject().AddComponent<CanvasGroup>();
  RectTransform& inner = AddElement(outer.gameObject(), "Inner", UiPlace::Fill());
  CanvasGroup& g2 = inner.gameObject().AddComponent<CanvasGroup>();
  Image& img = AddImage(inner.gameObject(), "Image", UiPlace::At({0, 0}, {200, 200}), {1, 1, 1, 0.8f});
  Text& label = AddText(inner.gameObject(), "Label", UiPlace::At({0, 300}, {400, 100}), "HELLO", 60, {1, 1, 1, 1});
  g1.SetAlpha(0.5f);
  g2.SetAlpha(0.5f);
  Frames();
  Draw();
  ASSERT_FALSE(shapes.quads.empty());
  // The image was added before the label, so its quad comes first: 0.8 x 0.5 x 0.5 = 0.2. The
  // label's own alpha is 1, so its glyphs may reach 0.25, which is the bound for the loop below.
  EXPECT_NEAR(shapes.quads.front().color.a, 0.2f, 1e-6f);
  for (const UiQuad& q : shapes.quads) EXPECT_LE(q.color.a, 0.25f + 1e-6f);
  // Over the backdrop: 20% white.
  const glm::vec2 c = CenterOf(img);
  const glm::u8vec4 p = picture.At(static_cast<int>(c.x), static_cast<int>(c.y));
  // The backdrop has red 10 and blue 30, so the expected values are 59 and 75. The slack of 1.5
  // allows for rounding to bytes.
  EXPECT_NEAR(p.r, 10 + 0.2 * (255 - 10), 1.5);
  EXPECT_NEAR(p.b, 30 + 0.2 * (255 - 30), 1.5);

  g2.ignoreParentGroups = true;  // starts afresh: 0.5 only
  Draw();
  EXPECT_NEAR(shapes.quads.front().color.a, 0.4f, 1e-6f);
  g1.SetAlpha(std::numeric_limits<float>::quiet_NaN());  // NaN reads as 0
  EXPECT_EQ(g1.alpha(), 0.0f);
  // With the parent counted again, its alpha of 0 wipes out the whole product. Invisible elements
  // must send no quads at all, not quads with alpha 0.
  g2.ignoreParentGroups = false;
  Draw();
  EXPECT_TRUE(shapes.quads.empty());
  EXPECT_EQ(InkIn(picture, BoxOf(label)), 0);
}

TEST_F(PaintTest, FillAmountsAreClampedAndNaNDrawsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Volatile keeps the compiler from working out zero / zero in advance, so that case makes its
  // NaN at run time, as a caller dividing by an empty total would.
  volatile float zero = 0.0f;
  struct Case {
    float given, drawn;
  };
  const Case cases[] = {{-0.01f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {nan, 0.0f}, {zero / zero, 0.0f}};
  for (UiFillMethod method : {UiFillMethod::Horizontal, UiFillMethod::Radial360}) {
    Image& img = AddImage(root(), "Gauge", UiPlace::At({0, 0}, {200, 200}), {1, 1, 1, 1});
    img.fillMethod = method;
    img.fillOrigin = method == UiFillMethod::Radial360 ? UiFillOrigin::Top : UiFillOrigin::Left;
    Frames();
    const UiRect box = BoxOf(img);
    const float area = box.size().x * box.size().y;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (method == UiFillMethod::Horizontal ? "horizontal " : "radial ") << c.given);
      img.SetFillAmount(c.given);
      // This exact comparison also proves that NaN was replaced when stored, since a NaN never
      // equals anything, itself included.
      EXPECT_EQ(img.fillAmount(), c.drawn);
      Draw();
      EXPECT_EQ(shapes.quads.size(), c.drawn > 0.0f ? 1u : 0u);
      for (const UiQuad& q : shapes.quads) EXPECT_FALSE(std::isnan(q.fill.amount));
      const int white = PixelsNear(picture, box, {1, 1, 1, 1}, 60);
      // The box is 100x100 pixels, so a fill of 0.5 should leave about 5000 white ones; 0.02
      // allows 200 pixels of difference along the cut.
      EXPECT_NEAR(white / area, c.drawn, 0.02);
    }
    // The next method puts its own gauge in the same place, so this one is removed at once to keep
    // the quad count to a single gauge.
    DestroyImmediate(&img.gameObject());
  }
}

TEST_F(PaintTest, FillsStartWhereTheirOriginSays) {
  Image& bar = AddImage(root(), "Bar", UiPlace::At({0, 0}, {200, 100}), {1, 1, 1, 1});
  bar.fillMethod = UiFillMethod::Horizontal;
  bar.SetFillAmount(0.25f);
  Frames();
  const UiRect b = BoxOf(bar);
  const float w = b.size().x;
  Draw();
  // The bar is 100 pixels wide and 25 are filled. Looking at the first 20 and at everything from
  // 30 on leaves 5 pixels either side of the cut unchecked.
  EXPECT_GT(PixelsNear(picture, {b.min, {b.min.x + w * 0.2f, b.max.y}}, {1, 1, 1, 1}), 0);
  EXPECT_EQ(PixelsNear(picture, {{b.min.x + w * 0.3f, b.min.y}, b.max}, {1, 1, 1, 1}), 0);
  bar.fillOrigin = UiFillOrigin::Right;
  Draw();
  EXPECT_EQ(PixelsNear(picture, {b.min, {b.max.x - w * 0.3f, b.max.y}}, {1, 1, 1, 1}), 0);

  // A radial quarter from the top, clockwise: the upper right quarter only.
  Image& pie = AddImage(root(), "Pie", UiPlace::At({0, 0}, {200, 200}), {1, 1, 1, 1}, ImageShape::Ellipse);
  // The bar lies over the pie's centre and is still filled at its right end, so its white pixels
  // would mix with the pie's.
  bar.SetEnabled(false);
  pie.fillMethod = UiFillMethod::Radial360;
  pie.fillOrigin = UiFillOrigin::Top;
  pie.SetFillAmount(0.25f);
  Frames();
  const UiRect p = BoxOf(pie);
  const glm::vec2 m = p.center();
  Draw();
  const int ur = PixelsNear(picture, {{m.x, p.min.y}, {p.max.x, m.y}}, {1, 1, 1, 1}, 60);
  EXPECT_NEAR(ur, 3.14159 * 50 * 50 / 4, 60);  // a quarter disc of radius 50 pixels
  EXPECT_EQ(PixelsNear(picture, {{p.min.x, p.min.y}, {m.x - 1, p.max.y}}, {1, 1, 1, 1}, 60), 0);
  pie.fillClockwise = false;
  Draw();
  // Turning the other way fills the upper left quarter, the mirror image of the first, so it is
  // held to the measured count and not to the formula.
  EXPECT_NEAR(PixelsNear(picture, {{p.min.x, p.min.y}, {m.x, m.y}}, {1, 1, 1, 1}, 60), ur, 8);
}

TEST_F(PaintTest, ShapesCoverWhatTheyShould) {
  Image& round = AddImage(root(), "Round", UiPlace::At({0, 0}, {200, 200}), {1, 1, 1, 1}, ImageShape::Ellipse);
  Frames();
  const UiRect b = BoxOf(round);  // 100x100 pixels
  Draw();
  EXPECT_NEAR(PixelsNear(picture, b, {1, 1, 1, 1}, 130), 3.14159 * 50 * 50, 80);
  // The inner corner of this 8-pixel square is 42 pixels from the centre on both axes, 59.4 in a
  // straight line, so it lies outside the radius of 50.
  EXPECT_EQ(InkIn(picture, {b.min, b.min + glm::vec2(8)}), 0);  // the corners stay clear

  round.outlineWidth = 20.0f;  // 10 pixels of ring; the centre is empty
  Draw();
  EXPECT_NEAR(PixelsNear(picture, b, {1, 1, 1, 1}, 130), 3.14159 * (50 * 50 - 40 * 40), 80);
  // The corners of this square are 35.4 pixels from the centre, inside the ring's inner radius of
  // 40, so not even a soft edge may reach it.
  EXPECT_EQ(InkIn(picture, {b.center() - glm::vec2(25), b.center() + glm::vec2(25)}), 0);

  round.shape = ImageShape::RoundedRect;
  round.outlineWidth = 0.0f;
  round.cornerRadius = 1000.0f;  // clamped to half the side: a circle again
  Draw();
  EXPECT_NEAR(PixelsNear(picture, b, {1, 1, 1, 1}, 130), 3.14159 * 50 * 50, 80);
  round.cornerRadius = 20.0f;
  Draw();
  // A radius of 20 layout units is 10 pixels. The four corners together lose a 20x20 square less a
  // disc of radius 10, about 86 pixels, leaving 9914.
  EXPECT_NEAR(PixelsNear(picture, b, {1, 1, 1, 1}, 130), 100 * 100 - (4 - 3.14159) * 10 * 10, 40);
}

// A sprite made with a painter (the icons are) is painted when it is first drawn, and only once:
// one on a view that is never shown costs nothing.
TEST_F(PaintTest, ASpriteIsPaintedOnceWhenFirstDrawn) {
  int painted = 0;
  const auto sprite = std::make_shared<Sprite>(8, 8, [&painted] {
    ++painted;
    return std::vector<std::uint8_t>(8 * 8 * 4, 255);
  });
  Image& img = AddImage(root(), "Icon", UiPlace::At({0, 0}, {200, 200}), {1, 1, 1, 1});
  img.SetSprite(sprite);
  img.gameObject().SetActive(false);
  Frames();
  Draw();
  EXPECT_EQ(painted, 0);
  img.gameObject().SetActive(true);
  Frames();
  EXPECT_GT(InkIn(Draw(), BoxOf(img)), 0);
  Frames();
  Draw();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(sprite->pixels().size(), 8u * 8u * 4u);
}

// Painting ahead hands over pixels the sprite's own painter would have made; whichever comes
// first wins, and the other is never run or is dropped.
TEST(SpritePaintAheadTest, OfferedPixelsStandInForThePainterUntilItHasRun) {
  int painted = 0;
  const auto paint = [&painted] {
    ++painted;
    return std::vector<std::uint8_t>(4 * 4 * 4, 7);
  };
  const Sprite ahead(4, 4, paint);
  EXPECT_FALSE(ahead.painted());
  ahead.Offer(std::vector<std::uint8_t>(4 * 4 * 4, 9));
  EXPECT_TRUE(ahead.painted());
  EXPECT_EQ(ahead.pixels(), std::vector<std::uint8_t>(4 * 4 * 4, 9));
  EXPECT_EQ(painted, 0);

  const Sprite late(4, 4, paint);
  EXPECT_EQ(late.pixels(), std::vector<std::uint8_t>(4 * 4 * 4, 7));
  late.Offer(std::vector<std::uint8_t>(4 * 4 * 4, 9));
  EXPECT_EQ(late.pixels(), std::vector<std::uint8_t>(4 * 4 * 4, 7));
  EXPECT_EQ(painted, 1);
}

// An icon painted a few rows at a time (as the browser does, a little each frame) is the icon
// painted at once, cut-outs and all.
TEST(SpritePaintAheadTest, AnIconPaintedInBandsIsTheWholeIcon) {
  IconCanvas k;
  k.Circle({0.5f, 0.5f}, 0.4f);
  k.Ring({0.5f, 0.5f}, 0.1f, 0.2f, 30.0f, 300.0f, true);
  k.Capsule({0.1f, 0.9f}, {0.9f, 0.1f}, 0.05f);
  constexpr int kSize = 48;
  std::vector<std::uint8_t> banded(static_cast<std::size_t>(kSize) * kSize * 4, 255);
  for (int row = 0; row < kSize; row += 7) k.PaintRows(banded, kSize, row, std::min(kSize, row + 7));
  EXPECT_EQ(banded, k.ToPixels(kSize));
}

// A view's own icon asked for ahead (the warmer does): its rows over several calls.
TEST(SpritePaintAheadTest, AWantedIconIsPaintedInBandsAndOtherSpritesAreLeftAlone) {
  const SpritePtr icon = IconSprite(Icon::Gift);
  if (icon->painted()) GTEST_SKIP() << "painted by an earlier test in this process";
  int calls = 1;
  while (PaintIconAhead(*icon, std::chrono::microseconds(200)) && calls < 100000) ++calls;
  EXPECT_GT(calls, 1) << "a whole icon in one call of 0.2 ms";
  ASSERT_TRUE(icon->painted());
  int covered = 0;
  for (std::size_t a = 3; a < icon->pixels().size(); a += 4) covered += icon->pixels()[a] > 0;
  EXPECT_GT(covered, 0);
  EXPECT_FALSE(PaintIconAhead(*icon, std::chrono::microseconds(200)));

  const Sprite other(8, 8, [] { return std::vector<std::uint8_t>(8u * 8u * 4u, 255); });
  EXPECT_FALSE(PaintIconAhead(other, std::chrono::microseconds(200)));
  EXPECT_FALSE(other.painted());
}

// An icon is the large picture of a view: it is painted a band of rows a call rather than whole,
// so no call runs far past its slice, and the calls go on until it is painted.
TEST_F(PaintTest, AnIconOfAHiddenViewIsPaintedAheadABandOfRowsACall) {
  // Icons are painted once per process: one no earlier test has painted.
  std::size_t pick = kIconCount;
  for (std::size_t i = 0; i < kIconCount && pick == kIconCount; ++i) {
    if (!IconSprite(static_cast<Icon>(i))->painted()) pick = i;
  }
  if (pick == kIconCount) GTEST_SKIP() << "every icon painted by earlier tests in this process";
  const SpritePtr icon = IconSprite(static_cast<Icon>(pick));
  GameObject& view = AddElement(root(), "View", UiPlace::Fill()).gameObject();
  AddIcon(view, "Icon", UiPlace::At({0.0f, 0.0f}, {100.0f, 100.0f}), static_cast<Icon>(pick));
  view.SetActive(false);
  const GameObject* roots[] = {&view};

  EXPECT_TRUE(PaintPicturesAhead(roots, std::chrono::microseconds(1)));
  EXPECT_FALSE(icon->painted());
  int calls = 1;
  while (PaintPicturesAhead(roots, std::chrono::microseconds(1)) && calls < 100000) ++calls;
  EXPECT_GT(calls, 1);
  EXPECT_TRUE(icon->painted());
  EXPECT_FALSE(PaintPicturesAhead(roots, std::chrono::seconds(1)));
}

TEST(SpritePaintAheadTest, PaintingAheadEndsWithEveryIconAndTheSunburstPainted) {
  int calls = 0;
  while (PaintNextIcon() && calls < 100000) ++calls;
  EXPECT_FALSE(PaintNextIcon());
  for (std::size_t i = 0; i < kIconCount; ++i) {
    const SpritePtr icon = IconSprite(static_cast<Icon>(i));
    EXPECT_TRUE(icon->painted()) << IconName(static_cast<Icon>(i));
    int covered = 0;
    for (std::size_t a = 3; a < icon->pixels().size(); a += 4) covered += icon->pixels()[a] > 0;
    EXPECT_GT(covered, 128 * 128 / 20) << IconName(static_cast<Icon>(i)) << " left blank";
  }
  EXPECT_TRUE(SunburstSprite()->painted());
}

TEST_F(PaintTest, ButtonsTintTheirGraphicForEachState) {
  // The label is empty so that the centre pixel read below shows the tinted graphic and not a
  // glyph.
  Button& b = AddButton(root(), "B", UiPlace::At({0, 0}, {300, 200}), {1, 1, 1, 1}, "");
  b.colors.pressed = {0.5f, 0.5f, 0.5f, 1.0f};
  b.colors.disabled = {1.0f, 1.0f, 1.0f, 0.25f};
  Image& img = *b.GetComponent<Image>();
  Frames();
  const glm::vec2 c = CenterOf(b);
  auto drawnAt = [&] {
    Draw();
    return picture.At(static_cast<int>(c.x), static_cast<int>(c.y));
  };
  EXPECT_EQ(drawnAt().r, 255);
  Press(c);
  EXPECT_NEAR(drawnAt().r, 128, 1);
  EXPECT_EQ(img.color(), glm::vec4(1.0f));  // the colour set by code is left alone
  Release(c);
  b.SetInteractable(false);
  // The disabled tint differs only in alpha: a quarter of white over the backdrop's red of 10
  // gives about 71.
  EXPECT_NEAR(drawnAt().r, 10 + 0.25 * 245, 1.5);
}

}  // namespace
}  // namespace Quillmoor::testing
