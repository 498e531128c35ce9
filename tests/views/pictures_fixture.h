// Fixture for pictures of the views: the real GLES 3 backend under Mesa (EGL surfaceless) at a
// given screen size (540x960 unless told) with the UI painted, a snapshot of the last frame
// (written as <name><suffix>.png when QUILLMOOR_VIEWS_PNG_DIR is set) and colour checks at shown
// elements.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/render/gl/egl_offscreen.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/ui/render_bridge/ui_render_bridge.h"
#include "views_fixture.h"

namespace Quillmoor::testing {

class PicturesTest : public ViewsTest {
 protected:
  explicit PicturesTest(glm::ivec2 size = {540, 960}, std::string suffix = "")
      : ViewsTest(size), kW(size.x), kH(size.y), suffix_(std::move(suffix)), bridge(ui) {}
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

  // The last frame; written as <name>.png when asked for.
  const ScreenPixels& Snap(const std::string& name) {
    EXPECT_TRUE(render->ReadScreen(screen));
    if (const char* dir = std::getenv("QUILLMOOR_VIEWS_PNG_DIR")) WritePngAtomically(screen, std::string(dir) + "/" + name + suffix_ + ".png");
    return screen;
  }
  // Colour at a shown element's centre, moved by `offset` screen pixels (off its label).
  glm::ivec3 At(const std::string& name, glm::vec2 offset = {0.0f, 0.0f}) {
    const std::optional<glm::vec2> p = ui.FindShownElement(name);
    EXPECT_TRUE(p) << name;
    if (!p) return glm::ivec3(-1);
    return glm::ivec3(screen.At(static_cast<int>(p->x + offset.x), static_cast<int>(p->y + offset.y)));
  }
  static bool Near(glm::ivec3 pixel, glm::vec4 color, int tolerance = 40) {
    const glm::ivec3 want(glm::vec3(color) * 255.0f + 0.5f);
    return glm::all(glm::lessThanEqual(glm::abs(pixel - want), glm::ivec3(tolerance)));
  }

  std::unique_ptr<OffscreenGlContext> context;
  std::unique_ptr<RenderSystem> render;
  const int kW, kH;
  const std::string suffix_;
  UiRenderBridge bridge;
  ScreenPixels screen;
};

}  // namespace Quillmoor::testing
