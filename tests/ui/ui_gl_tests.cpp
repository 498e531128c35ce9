// The gallery drawn by the real GLES 3 backend under Mesa (EGL surfaceless, no display): each
// widget shows drawn content in its rectangle, and the GL picture matches the software one.
#include <cstdlib>

#include "engine/render/gl/egl_offscreen.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/ui/render_bridge/ui_render_bridge.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_gallery.h"
#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

constexpr int kW = 540, kH = 960;

class UiGlTest : public UiTest {
 protected:
  UiGlTest() : UiTest({kW, kH}), bridge(ui) {}
  void SetUp() override {
    auto ctx = OffscreenGlContext::Create(kW, kH);
    ASSERT_TRUE(ctx.context) << ctx.error;
    context = std::move(ctx.context);
    auto r = CreateGlRenderSystem({kW, kH, {0, 0, kW, kH}, context->framebuffer()});
    ASSERT_TRUE(r.system) << r.error;
    render = std::move(r.system);
    render->SetUiPainter(&bridge);
    engine.AddSystem(*render);
  }
  void TearDown() override {
    if (render) engine.RemoveSystem(*render);
  }

  std::unique_ptr<OffscreenGlContext> context;
  std::unique_ptr<RenderSystem> render;
  UiRenderBridge bridge;
};

TEST_F(UiGlTest, GalleryDrawnUnderMesaShowsEveryWidgetAndMatchesTheSoftwarePicture) {
  canvas->gameObject().SetActive(false);
  engine.RegisterScene(kUiGallerySceneName, BuildUiGallery);
  engine.LoadSceneNow(kUiGallerySceneName);
  Frames(30);
  ScreenPixels gl;
  ASSERT_TRUE(render->ReadScreen(gl));
  ASSERT_EQ(gl.width, kW);
  // The same shapes drawn in software (over black, as the GL frame starts).
  UiImage sw;
  sw.Resize(kW, kH, {0, 0, 0, 255});
  RasterizeUi(bridge.lastShapes(), sw);
  long diff = 0;
  int far = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const glm::u8vec3 g = gl.At(x, y);
      const glm::u8vec4 s = sw.At(x, y);
      const int d = std::max({std::abs(g.r - s.r), std::abs(g.g - s.g), std::abs(g.b - s.b)});
      diff += d;
      far += d > 64;
    }
  }
  // Edges differ (GL samples once a pixel, the software path four times); nothing else.
  EXPECT_LT(static_cast<double>(diff) / (kW * kH), 2.0);
  EXPECT_LT(far, kW * kH / 100);
  const glm::ivec3 background(31, 36, 51);
  for (const std::string& name : UiGalleryElementNames()) {
    SCOPED_TRACE(name);
    const UiRect box = engine.activeScene().FindObject(name)->GetComponent<RectTransform>()->ScreenBounds();
    int drawn = 0, area = 0;
    for (int y = std::max(0, int(box.min.y)); y < std::min(kH, int(box.max.y)); ++y) {
      for (int x = std::max(0, int(box.min.x)); x < std::min(kW, int(box.max.x)); ++x) {
        const glm::ivec3 p(gl.At(x, y));
        ++area;
        drawn += std::max({std::abs(p.r - background.r), std::abs(p.g - background.g), std::abs(p.b - background.b)}) > 6;
      }
    }
    EXPECT_GT(drawn, area / 20);
  }
  EXPECT_LE(render->stats().drawCalls, 7u);  // one run per clip region and between them
  if (const char* path = std::getenv("QUILLMOOR_UI_GL_PNG")) WritePngAtomically(gl, path);
}

// Glyphs added after the first frames reach the GL texture (the browser sends only their rows).
TEST_F(UiGlTest, TextsAddedLaterAreDrawnAsInSoftware) {
  AddText(root(), "Late", UiPlace::At({0.0f, 0.0f}, {500.0f, 200.0f}), "AB", 90.0f);
  Frames(2);
  root().FindChild("Late")->GetComponent<Text>()->SetText("QJX&%");
  Frames(2);
  ScreenPixels gl;
  ASSERT_TRUE(render->ReadScreen(gl));
  UiImage sw;
  sw.Resize(kW, kH, {0, 0, 0, 255});
  RasterizeUi(bridge.lastShapes(), sw);
  int inked = 0, far = 0;
  for (int y = 380; y < 580; ++y) {
    for (int x = 20; x < 520; ++x) {
      const glm::u8vec3 g = gl.At(x, y);
      const glm::u8vec4 s = sw.At(x, y);
      inked += s.r > 128;
      far += std::max({std::abs(g.r - s.r), std::abs(g.g - s.g), std::abs(g.b - s.b)}) > 64;
    }
  }
  EXPECT_GT(inked, 500) << "the software picture shows the text";
  EXPECT_LT(far, inked / 10);
}

}  // namespace
}  // namespace Quillmoor::testing
