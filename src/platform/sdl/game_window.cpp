// Window plus GL renderer.
#include "platform/sdl/game_window.h"

#include "engine/render/gl/gl_render_system.h"

namespace Quillmoor {

// Opens the window first, because the renderer is created on the window's target, then attaches
// the two. Both are handed over together at the end, so a renderer failure also closes the window.
GameWindow OpenGameWindow(const WindowOptions& options) {
  GameWindow g;
  SdlWindow::OpenResult w = OpenSdlWindow(options);
  if (!w.window) {
    g.error = std::move(w.error);
    return g;
  }
  GlRenderSystemResult r = CreateGlRenderSystem(w.window->target());
  if (!r.system) {
    g.error = "cannot start the renderer (" + r.error + "); run with --headless";
    return g;
  }
  w.window->AttachRenderer(r.system.get());
  g.window = std::move(w.window);
  g.renderer = std::move(r.system);
  return g;
}

}  // namespace Quillmoor
