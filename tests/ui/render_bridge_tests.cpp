// The hand-over to the renderer: tessellated triangles cover what the shape rule covers (the
// rule the software pictures use), a whole screen batches into a few commands on one texture,
// atlas copies are made only when the atlas changes, and a capture drawn a band of rows at a
// time has the pixels of the whole-screen picture.
#include <cmath>
#include <numbers>

#include "engine/ui/render_bridge/ui_render_bridge.h"
#include "engine/ui/text.h"
#include "engine/ui/render_bridge/ui_tessellator.h"
#include "engine/ui/ui_gallery.h"
#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

// Pixel centres inside any triangle of the list (point sampling, as GL rasterises).
std::vector<bool> TriangleMask(const UiDrawList& list, int w, int h) {
  std::vector<bool> mask(static_cast<std::size_t>(w) * h, false);
  for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const glm::vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
                    c = list.vertices[list.indices[i + 2]].position;
    const glm::vec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    // Twice the signed area of the triangle p, q, r; the sign tells on which side of the line from
    // p to q the point r lies.
    auto edge = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const float area = edge(a, b, c);
    // A flat triangle covers no pixel centre, and its area would be a zero divisor below.
    if (std::abs(area) < 1e-9f) continue;
    // The search is limited to the triangle's bounding box, cut to the picture, so shapes that
    // reach past the border never index outside the mask.
    for (int y = std::max(0, int(lo.y)); y <= std::min(h - 1, int(hi.y)); ++y) {
      for (int x = std::max(0, int(lo.x)); x <= std::min(w - 1, int(hi.x)); ++x) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        // Dividing by the area makes the test independent of winding: in a triangle wound the
        // other way both the edge values and the area are negative, so the quotients are still
        // positive inside.
        const float e0 = edge(a, b, p) / area, e1 = edge(b, c, p) / area, e2 = edge(c, a, p) / area;
        if (e0 >= 0 && e1 >= 0 && e2 >= 0) mask[static_cast<std::size_t>(y) * w + x] = true;
      }
    }
  }
  return mask;
}

// The axes are the full sides of the shape, starting at the origin corner, and the turn is about
// that corner, not the centre. With y growing downwards, positive degrees turn clockwise on
// screen: at 90 degrees a 140x90 shape has axisU (0, 140) and axisV (-90, 0), so it extends to the
// left of its origin.
UiQuad Shape(UiShapeKind kind, glm::vec2 origin, glm::vec2 size, float degrees = 0.0f) {
  UiQuad q;
  q.kind = kind;
  q.size = size;
  const float r = glm::radians(degrees);
  q.axisU = glm::vec2(std::cos(r), std::sin(r)) * size.x;
  q.axisV = glm::vec2(-std::sin(r), std::cos(r)) * size.y;
  q.origin = origin;
  return q;
}

// Each shape is tessellated alone, turned into a mask by TriangleMask and compared pixel by pixel
// with UiQuadCoverageAt. Both are sampled at pixel centres, so a difference comes from the
// geometry and not from where it was sampled.
TEST(UiTessellation, TrianglesCoverWhatTheShapeRuleCovers) {
  struct Case {
    const char* what;
    UiQuad quad;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, UiQuad q) { cases.push_back({what, q}); };
  add("rect", Shape(UiShapeKind::Rect, {20, 20}, {120, 80}));
  add("rotated rounded rect", [] {
    UiQuad q = Shape(UiShapeKind::RoundedRect, {80, 10}, {140, 90}, 30.0f);
    q.radius = 30;
    return q;
  }());
  add("ellipse", Shape(UiShapeKind::Ellipse, {10, 30}, {180, 120}));
  add("ring", [] {
    UiQuad q = Shape(UiShapeKind::Ellipse, {30, 30}, {150, 150});
    q.stroke = 18;
    return q;
  }());
  add("rounded outline", [] {
    UiQuad q = Shape(UiShapeKind::RoundedRect, {20, 40}, {160, 100});
    q.radius = 40, q.stroke = 12;
    return q;
  }());
  add("rect outline", [] {
    UiQuad q = Shape(UiShapeKind::Rect, {20, 40}, {160, 100});
    q.stroke = 9;
    return q;
  }());
  for (UiFillOrigin origin : {UiFillOrigin::Left, UiFillOrigin::Right}) {
    UiQuad q = Shape(UiShapeKind::RoundedRect, {10, 60}, {180, 60});
    // The radius is half the height, so the ends are half discs. A fill of 0.3 is 54 pixels wide,
    // which puts the cut past the 30-pixel rounded end, on the straight part.
    q.radius = 30;
    q.fill = {UiFillMethod::Horizontal, origin, true, 0.3f};
    add("horizontal fill", q);
  }
  for (UiFillOrigin origin : {UiFillOrigin::Top, UiFillOrigin::Bottom}) {
    UiQuad q = Shape(UiShapeKind::Rect, {60, 10}, {60, 180});
    q.fill = {UiFillMethod::Vertical, origin, true, 0.65f};
    add("vertical fill", q);
  }
  // The amounts cover a thin wedge of 18 degrees, exact quarter and half turns, angles between
  // them, and a nearly closed circle of about 359.6 degrees.
  for (float amount : {0.05f, 0.25f, 0.37f, 0.5f, 0.8f, 0.999f}) {
    for (bool clockwise : {true, false}) {
      for (UiFillOrigin origin : {UiFillOrigin::Top, UiFillOrigin::Left}) {
        UiQuad q = Shape(UiShapeKind::Ellipse, {20, 20}, {160, 160});
        q.fill = {UiFillMethod::Radial360, origin, clockwise, amount};
        add("radial pie", q);
        // The pie was copied into the list by the call above, so changing the same quad into a
        // ring leaves that case as it was.
        q.stroke = 20;
        add("radial ring", q);
      }
    }
  }
  // On a shape that is not square, an angle measured in pixels differs from one measured in the
  // shape's own 0 to 1 coordinates. This case fails if the tessellator and the rule disagree on
  // which to use.
  UiQuad wide = Shape(UiShapeKind::Rect, {10, 50}, {180, 80}, 15.0f);
  wide.fill = {UiFillMethod::Radial360, UiFillOrigin::Top, true, 0.6f};
  add("radial on a rotated wide rect", wide);

  constexpr int W = 240, H = 240;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << " amount " << c.quad.fill.amount << " cw " << c.quad.fill.clockwise
                                      << " origin " << int(c.quad.fill.origin));
    UiShapeList list;
    list.screenWidth = W, list.screenHeight = H;
    list.quads.push_back(c.quad);
    UiDrawList tris;
    TessellateUi(list, {}, tris);
    const std::vector<bool> mask = TriangleMask(tris, W, H);
    int covered = 0, mismatched = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const bool rule = UiQuadCoverageAt(c.quad, {x + 0.5f, y + 0.5f}) > 0.0f;
        covered += rule;
        mismatched += rule != mask[static_cast<std::size_t>(y) * W + x];
      }
    }
    // Two empty masks would match perfectly, so the rule must cover something before the
    // comparison means anything.
    ASSERT_GT(covered, 50);
    // Curves are polygons: only pixels right on an edge may differ.
    EXPECT_LT(mismatched, covered / 40 + 12) << covered << " covered";
  }
}

TEST(UiTessellation, EmptyAndFlatShapesMakeNoTriangles) {
  UiShapeList list;
  list.screenWidth = list.screenHeight = 100;
  // Three ways to be invisible: an ellipse squashed to a line, a fill amount of zero, and a colour
  // with alpha 0.
  UiQuad flat = Shape(UiShapeKind::Ellipse, {10, 10}, {50, 50});
  flat.axisV = {0, 0};
  list.quads.push_back(flat);
  UiQuad none = Shape(UiShapeKind::Rect, {10, 10}, {50, 50});
  none.fill = {UiFillMethod::Radial360, UiFillOrigin::Top, true, 0.0f};
  list.quads.push_back(none);
  UiQuad clear = Shape(UiShapeKind::Rect, {10, 10}, {50, 50});
  clear.color.a = 0.0f;
  list.quads.push_back(clear);
  UiDrawList tris;
  TessellateUi(list, {}, tris);
  std::size_t drawn = 0;
  for (std::size_t i = 0; i + 2 < tris.indices.size(); i += 3) {
    const glm::vec2 a = tris.vertices[tris.indices[i]].position, b = tris.vertices[tris.indices[i + 1]].position,
                    c = tris.vertices[tris.indices[i + 2]].position;
    // Triangles without area are not counted here. The check on the commands is stricter: nothing
    // may be handed to the renderer, not even degenerate triangles.
    drawn += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) > 1e-6f;
  }
  EXPECT_EQ(drawn, 0u);
  EXPECT_TRUE(tris.commands.empty());
}

class BridgeTest : public UiTest {
 protected:
  // The fixture's own canvas is switched off so that only the gallery is painted. The scene has to
  // be registered before it can be loaded by name, and the frames let it settle before a test
  // reads boxes or paints.
  BridgeTest() : UiTest({540, 960}), bridge(ui) {
    canvas->gameObject().SetActive(false);
    engine.RegisterScene(kUiGallerySceneName, BuildUiGallery);
    engine.LoadSceneNow(kUiGallerySceneName);
    Frames(3);
  }
  UiRenderBridge bridge;
  UiDrawList tris;
};

TEST_F(BridgeTest, AWholeScreenIsAFewCommandsOnOneTexture) {
  bridge.PaintUi(tris, {540, 960});
  ASSERT_FALSE(tris.commands.empty());
  // Clipping regions (the list and two input fields) split the run: inside each one, and one
  // before and after each.
  const std::size_t clips = bridge.lastShapes().clips.size();
  EXPECT_EQ(clips, 3u);
  // With three clipping regions the limit is 2 x 3 + 1 = 7 commands. It is an upper bound, since
  // nothing need be drawn between two regions.
  EXPECT_LE(tris.commands.size(), 2 * clips + 1);
  const Texture* atlas = tris.commands.front().texture;
  ASSERT_NE(atlas, nullptr);
  int clipped = 0;
  for (const UiCommand& c : tris.commands) {
    EXPECT_EQ(c.texture, atlas);
    // The flag adds 1 for each clipped command, so the total of 3 checked below means that no
    // region was split into several.
    clipped += c.clip;
  }
  EXPECT_EQ(clipped, 3);
  EXPECT_EQ(atlas->width(), bridge.lastShapes().atlases[0].width);
  // Rows scrolled out of the list's viewport are not even sent.
  for (const UiVertex& v : tris.vertices) {
    EXPECT_TRUE(v.position.x >= -1 && v.position.x <= 541 && v.position.y >= -1 && v.position.y <= 961);
  }
  // Nothing new to bake: the texture is not copied again.
  const std::uint64_t revision = atlas->revision();
  Frames();
  bridge.PaintUi(tris, {540, 960});
  EXPECT_EQ(tris.commands.front().texture->revision(), revision);
}

TEST_F(BridgeTest, DrawsTheUiOverACapturedPicture) {
  // DrawOver receives only the pixels, so the UI has to be painted first, at the size of the
  // picture it will be drawn over.
  bridge.PaintUi(tris, {540, 960});
  ScreenPixels pixels;
  pixels.width = 540, pixels.height = 960;
  // Three bytes a pixel, all black, so whatever brightness is found later was put there by the UI.
  pixels.rgb.assign(540 * 960 * 3, 0);
  bridge.DrawOver(pixels);
  // The gallery's background covers the screen; its title is white-ish.
  EXPECT_EQ(pixels.At(5, 5), glm::u8vec3(31, 36, 51));
  GameObject* title = engine.activeScene().FindObject("Title");
  const UiRect box = title->GetComponent<RectTransform>()->ScreenBounds();
  int bright = 0;
  for (int y = int(box.min.y); y < int(box.max.y); ++y) {
    // Red alone separates the title from what is behind it: the background has a red of 31, far
    // below the threshold of 200.
    for (int x = int(box.min.x); x < int(box.max.x); ++x) bright += pixels.At(x, y).r > 200;
  }
  EXPECT_GT(bright, 200);
}

TEST_F(BridgeTest, CaptureDrawnInBandsMatchesTheWholeScreenPicture) {
  // A height that is no whole number of bands, over a picture that differs everywhere.
  constexpr int kW = 540, kH = 1001;
  bridge.PaintUi(tris, {kW, kH});
  ScreenPixels pixels;
  pixels.width = kW, pixels.height = kH;
  pixels.rgb.resize(static_cast<std::size_t>(kW) * kH * 3);
  UiImage whole;
  whole.Resize(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kW + x;
      // Neighbouring rows differ in green and neighbouring columns in red, so a band placed even
      // one row off shows up wherever the picture shines through. Pixel (300, 10), for example, is
      // (44, 10, 54).
      const glm::u8vec3 c(x % 256, y % 256, (x + y) % 256);
      // The same colour goes into both pictures, at three bytes a pixel in one and four in the
      // other. Alpha is not set here and is dropped in the comparison.
      pixels.rgb[i * 3] = whole.rgba[i * 4] = c.r;
      pixels.rgb[i * 3 + 1] = whole.rgba[i * 4 + 1] = c.g;
      pixels.rgb[i * 3 + 2] = whole.rgba[i * 4 + 2] = c.b;
    }
  }
  bridge.DrawOver(pixels);
  // The reference is drawn in one go from the very shapes of the PaintUi call above, so drawing in
  // bands is the only thing that can make the pictures differ.
  RasterizeUi(bridge.lastShapes(), whole);
  int differing = 0, changed = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const glm::u8vec4 w = whole.At(x, y);
      const glm::u8vec3 p = pixels.At(x, y);
      differing += p != glm::u8vec3(w);
      changed += p != glm::u8vec3(x % 256, y % 256, (x + y) % 256);
    }
  }
  // No tolerance here, unlike the triangle test: both pictures must agree to the byte, including
  // the rows where one band meets the next.
  EXPECT_EQ(differing, 0);
  // Two pictures left untouched would also be equal, so more than half of the 540,540 pixels must
  // have changed.
  EXPECT_GT(changed, kW * kH / 2);  // the UI was drawn at all
}

// A glyph more in the atlas: the copy takes the rows written since, not the whole atlas, and ends
// up the same as the atlas.
TEST_F(BridgeTest, ANewGlyphCopiesOnlyTheRowsItWrote) {
  bridge.PaintUi(tris, {540, 960});
  const Texture* atlas = tris.commands.front().texture;
  const std::uint64_t revision = atlas->revision();
  // A gallery text with letters it did not have.
  Text* text = nullptr;
  for (const std::string& name : UiGalleryElementNames()) {
    GameObject* element = engine.activeScene().FindObject(name);
    if (!text && element) text = element->GetComponentInChildren<Text>();
  }
  ASSERT_NE(text, nullptr);
  text->SetText("@");
  Frames();
  bridge.PaintUi(tris, {540, 960});
  ASSERT_EQ(atlas->revision(), revision + 1);
  const UiAtlasView& view = bridge.lastShapes().atlases[0];
  EXPECT_LT(atlas->changedFrom(), atlas->changedTo());
  EXPECT_LT(atlas->changedTo() - atlas->changedFrom(), view.height / 4) << "most of the atlas copied again";
  ASSERT_EQ(atlas->pixels().size(), static_cast<std::size_t>(view.width) * view.height * 4);
  EXPECT_TRUE(std::equal(atlas->pixels().begin(), atlas->pixels().end(), view.pixels));

  // Emptied: every row again.
  ui.atlas().Reset();
  Frames();
  bridge.PaintUi(tris, {540, 960});
  EXPECT_EQ(atlas->changedFrom(), 0);
  EXPECT_EQ(atlas->changedTo(), view.height);
  EXPECT_TRUE(std::equal(atlas->pixels().begin(), atlas->pixels().end(), bridge.lastShapes().atlases[0].pixels));
}

}  // namespace
}  // namespace Quillmoor::testing
