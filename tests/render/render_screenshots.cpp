// Writes showcase pictures of a 30-ring tower in each palette (docs/screenshots/), drawn
// offscreen under Mesa. Usage: render_screenshots OUTPUT_DIR [WIDTH HEIGHT]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/egl_offscreen.h"
#include "engine/render/gl/gl_render_system.h"
#include "meshes/tower_showcase.h"

using namespace Quillmoor;

// One offscreen context and target serve the whole run, while each palette gets two passes, near
// and whole, with an engine and render system of their own. A context or render system that cannot
// be created ends the run with 1; bad usage returns 2.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_screenshots OUTPUT_DIR [WIDTH HEIGHT]\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The size counts only when both numbers are given: with WIDTH alone argc is 3, so width and
  // height both stay at 540x960.
  const int w = argc > 3 ? std::atoi(argv[2]) : 540;
  const int h = argc > 3 ? std::atoi(argv[3]) : 960;
  auto ctx = OffscreenGlContext::Create(w, h);
  if (!ctx.context) {
    std::fprintf(stderr, "render_screenshots: %s\n", ctx.error.c_str());
    return 1;
  }
  RenderTarget target{w, h, {0, 0, w, h}, ctx.context->framebuffer()};
  int failures = 0;
  for (const TowerPalette& palette : ShowcasePalettes())
  for (const bool whole : {false, true}) {
    Engine engine;
    auto gl = CreateGlRenderSystem(target);
    if (!gl.system) {
      std::fprintf(stderr, "render_screenshots: %s\n", gl.error.c_str());
      return 1;
    }
    engine.AddSystem(*gl.system);
    engine.RegisterScene("Tower", [&](Scene& scene) {
      TowerShowcaseOptions o;
      o.palette = palette;
      o.rings = 30;
      o.liveParticles = 0;
      const TowerShowcase t = BuildTowerShowcase(scene, o);
      // The near picture keeps the camera and fog that BuildTowerShowcase set up.
      if (whole) {
        // Far enough back to see all 30 rings down to the platform.
        t.camera->transform().SetPosition({0.0f, 8.0f, 70.0f});
        t.camera->transform().SetLocalEulerAngles({-28.0f, 0.0f, 0.0f});
        t.camera->fogStart = 70.0f;
        t.camera->fogEnd = 140.0f;
      }
    });
    engine.LoadSceneNow("Tower");
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0 / 60.0);
    // A palette named "x" gives tower-x.png, then tower-x-whole.png.
    const std::string path = dir + "/tower-" + palette.name + (whole ? "-whole" : "") + ".png";
    const CaptureResult r = gl.system->CaptureScreen(path);
    // A failed capture is only counted, so the remaining pictures are still tried and the exit
    // code becomes 1 at the end.
    if (!r.ok) {
      std::fprintf(stderr, "render_screenshots: %s\n", r.error.c_str());
      ++failures;
    } else {
      std::printf("%s (%dx%d), %u draw calls, %u visible, %u culled\n", path.c_str(), r.width, r.height,
                  gl.system->stats().drawCalls, gl.system->stats().visible, gl.system->stats().culled);
    }
    // gl is declared after engine and so destroyed first; the system must leave the engine while
    // it still exists.
    engine.RemoveSystem(*gl.system);
  }
  return failures ? 1 : 0;
}
