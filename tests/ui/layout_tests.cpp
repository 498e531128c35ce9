// Layout maths: the canvas scaled into window shapes and grown to them, point and stretched
// anchors, nesting, the safe area, rotation, letterbox bars, and zero scales that must not break anything.
#include <cmath>

#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

using LayoutTest = UiTest;

void ExpectBox(const UiRect& got, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(got.min.x, min.x, 0.01f);
  EXPECT_NEAR(got.min.y, min.y, 0.01f);
  EXPECT_NEAR(got.max.x, max.x, 0.01f);
  EXPECT_NEAR(got.max.y, max.y, 0.01f);
}

TEST_F(LayoutTest, AnchorsResolveAtTheReferenceShape) {
  UiPlace corner = UiPlace::At({100, -50}, {200, 100}, {0, 1});
  corner.pivot = {0, 1};
  RectTransform& topLeft = AddElement(root(), "TopLeft", corner);
  UiPlace br = UiPlace::At({-10, 10}, {50, 50}, {1, 0});
  br.pivot = {1, 0};
  RectTransform& bottomRight = AddElement(root(), "BottomRight", br);
  RectTransform& stretched = AddElement(root(), "Stretched", UiPlace::Fill({40, 60, 20, 80}));
  UiPlace band;
  band.anchorMin = {0.25f, 0.5f};
  band.anchorMax = {0.75f, 0.5f};
  band.size = {0, 100};
  RectTransform& nested = AddElement(stretched.gameObject(), "Nested", band);

  struct Case {
    glm::ivec2 screen;
    float scale;
    glm::vec2 offset;
  };
  for (const Case& c : {Case{{540, 960}, 0.5f, {0, 0}}, Case{{1080, 1920}, 1.0f, {0, 0}}}) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    ui.SetScreenSize(c.screen);
    Frames();
    const CanvasViewport v = Canvas::ComputeViewport(c.screen);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_FLOAT_EQ(v.offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(v.offset.y, c.offset.y);
    // Reference pixels (origin top left) to screen pixels.
    auto at = [&](float x, float y) { return c.offset + glm::vec2(x, y) * c.scale; };
    ExpectBox(topLeft.ScreenBounds(), at(100, 50), at(300, 150));
    ExpectBox(bottomRight.ScreenBounds(), at(1020, 1860), at(1070, 1910));
    ExpectBox(stretched.ScreenBounds(), at(40, 20), at(1020, 1840));
    ExpectBox(nested.ScreenBounds(), at(285, 880), at(775, 980));
    EXPECT_NEAR(stretched.rect().size().x, 980.0f, 1e-3f);  // layout units do not depend on the window
    const glm::vec2 p = v.CanvasToScreen({123, -456});
    EXPECT_NEAR(v.ScreenToCanvas(p).x, 123.0f, 1e-3f);
    EXPECT_NEAR(v.ScreenToCanvas(p).y, -456.0f, 1e-3f);
  }
}

TEST_F(LayoutTest, TheCanvasGrowsToEveryPortraitShapeAndKeepsEdgesInsideTheSafeArea) {
  UiPlace corner = UiPlace::At({100, -50}, {200, 100}, {0, 1});
  corner.pivot = {0, 1};
  RectTransform& topLeft = AddElement(root(), "TopLeft", corner);
  RectTransform& safe = AddElement(root(), "Safe", UiPlace::Fill());
  safe.safeArea = SafeAreaFit::Inside;
  RectTransform& backdrop = AddElement(safe.gameObject(), "Backdrop", UiPlace::Fill());
  backdrop.safeArea = SafeAreaFit::Bleed;
  struct Case {
    glm::ivec2 screen;
    glm::vec2 size;    // canvas area, layout units
    glm::vec2 offset;  // its top-left corner on the screen
  };
  for (const Case& c : {Case{{1080, 2340}, {1080, 2340}, {0, 0}},     // 9:19.5
                        Case{{720, 1600}, {1080, 2400}, {0, 0}},      // 9:20
                        Case{{1440, 1920}, {1440, 1920}, {0, 0}},     // 3:4
                        Case{{540, 1400}, {1080, 2520}, {0, 70}},     // taller than 9:21: bars
                        Case{{1280, 720}, {1440, 1920}, {370, 0}}}) {  // landscape: side bars
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    ui.SetScreenSize(c.screen);
    // 90 px of notch on top, 40 px of gesture bar below.
    ui.SetSafeInsets({0, 90, 0, 40});
    Frames();
    const CanvasViewport v = ui.viewport();
    EXPECT_NEAR(v.size.x, c.size.x, 0.5f);
    EXPECT_NEAR(v.size.y, c.size.y, 0.5f);
    EXPECT_NEAR(v.offset.x, c.offset.x, 0.5f);
    EXPECT_NEAR(v.offset.y, c.offset.y, 0.5f);
    // An element pinned to the top-left corner sits at the screen's (or the bars') corner.
    ExpectBox(topLeft.ScreenBounds(), c.offset + glm::vec2(100, 50) * v.scale, c.offset + glm::vec2(300, 150) * v.scale);
    // Inside keeps clear of the insets (less any bar they reach into); Bleed covers them again.
    const UiRect in = safe.ScreenBounds(), all = backdrop.ScreenBounds();
    EXPECT_NEAR(in.min.y, std::max(90.0f, c.offset.y), 0.05f);
    EXPECT_NEAR(in.max.y, static_cast<float>(c.screen.y) - std::max(40.0f, c.offset.y), 0.05f);
    ExpectBox(all, c.offset, glm::vec2(c.screen) - c.offset);
  }
}

TEST_F(LayoutTest, WideWindowIsPillarboxedWithTheBackgroundColour) {
  canvas->backgroundColor = {1, 0, 0, 1};
  AddImage(root(), "Panel", UiPlace::Fill(), {0, 0, 1, 1});
  ui.SetScreenSize({1280, 720});
  Frames();
  const UiImage& img = Draw();
  // Bars left and right of the 540-pixel-wide 3:4 area; the panel fills the area.
  EXPECT_EQ(PixelsNear(img, {{0, 0}, {370, 720}}, {1, 0, 0, 1}), 370 * 720);
  EXPECT_EQ(PixelsNear(img, {{910, 0}, {1280, 720}}, {1, 0, 0, 1}), 370 * 720);
  EXPECT_EQ(PixelsNear(img, {{371, 0}, {909, 720}}, {0, 0, 1, 1}), 538 * 720);
  // A tall phone is filled whole; one taller than 9:21 gets bars above and below instead.
  ui.SetScreenSize({540, 1200});
  EXPECT_EQ(PixelsNear(Draw(), {{0, 0}, {540, 1200}}, {0, 0, 1, 1}), 540 * 1200);
  ui.SetScreenSize({540, 1400});
  const UiImage& tall = Draw();
  EXPECT_EQ(PixelsNear(tall, {{0, 0}, {540, 70}}, {1, 0, 0, 1}), 540 * 70);
  EXPECT_EQ(PixelsNear(tall, {{0, 70}, {540, 1330}}, {0, 0, 1, 1}), 540 * 1260);
}

TEST_F(LayoutTest, RotationTurnsAboutThePivotOnScreen) {
  RectTransform& bar = AddElement(root(), "Bar", UiPlace::At({0, 0}, {200, 100}));
  bar.SetRotation(90.0f);
  Frames();
  // 200x100 layout units at half scale, turned a quarter: 50 wide, 100 tall, same centre.
  ExpectBox(bar.ScreenBounds(), {245, 430}, {295, 530});
  // Counter-clockwise: the element's right end points up the screen.
  const glm::vec2 right = bar.localToScreen().Apply({100, 0});
  EXPECT_NEAR(right.x, 270.0f, 1e-3f);
  EXPECT_NEAR(right.y, 430.0f, 1e-3f);
  bar.SetLocalEulerAngles({0, 0, 450});
  EXPECT_FLOAT_EQ(bar.localEulerAngles().z, 450.0f);
}

TEST_F(LayoutTest, ZeroScaleNeverBreaksLayoutDrawingOrHitTesting) {
  Button& button = AddButton(root(), "Button", UiPlace::At({0, 0}, {400, 200}), {0, 1, 0, 1}, "GO");
  Image& child = AddImage(button.gameObject(), "Child", UiPlace::At({50, 20}, {80, 80}), {1, 1, 0, 1});
  int clicks = 0;
  button.onClick.Subscribe([&] { ++clicks; });
  RectTransform& rt = *button.GetComponent<RectTransform>();
  for (glm::vec3 scale : {glm::vec3(0, 0, 0), glm::vec3(0, 1, 1), glm::vec3(1, 0, 1), glm::vec3(1, 1, 0)}) {
    SCOPED_TRACE(::testing::Message() << scale.x << "," << scale.y << "," << scale.z);
    rt.SetLocalScale(scale);
    Tap({270, 480});
    Frames();
    const bool flat = scale.x == 0 || scale.y == 0;  // depth does not count on screen
    EXPECT_EQ(clicks, flat ? 0 : 1);
    clicks = 0;
    // The rectangle keeps its size in layout units and the child stays well defined.
    EXPECT_FLOAT_EQ(rt.rect().size().x, 400.0f);
    const glm::vec2 c = child.GetComponent<RectTransform>()->ScreenCenter();
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
    const UiImage& img = Draw();
    EXPECT_EQ(InkIn(img, {{0, 0}, {540, 960}}) > 0, !flat);
    for (const UiQuad& q : shapes.quads) EXPECT_TRUE(std::isfinite(q.origin.x) && std::isfinite(q.axisU.x));
    EXPECT_EQ(rt.ContainsScreenPoint({270, 480}), !flat);
  }
}

TEST_F(LayoutTest, NegativeSizeCollapsesInsteadOfInverting) {
  RectTransform& squeezed = AddElement(root(), "Squeezed", UiPlace::Fill({700, 700, 0, 0}));
  Frames();
  EXPECT_FLOAT_EQ(squeezed.rect().size().x, 0.0f);
  EXPECT_FALSE(squeezed.ContainsScreenPoint(squeezed.ScreenCenter()));
}

}  // namespace
}  // namespace Quillmoor::testing
