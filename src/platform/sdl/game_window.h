// One call for the windowed game: the SDL window with its GLES context and the GL render
// system drawing into it, already attached so resizes reach the renderer.
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_system.h"
#include "platform/sdl/sdl_window.h"

namespace Quillmoor {

struct GameWindow {
  std::unique_ptr<SdlWindow> window;       // null on failure
  std::unique_ptr<RenderSystem> renderer;  // null on failure
  std::string error;                       // one line for the player, naming what failed
};

// Add `window` to the engine before the input system (events of a frame count in that
// frame) and `renderer` anywhere; destroy the renderer before the window (it uses the context).
GameWindow OpenGameWindow(const WindowOptions& options);

}  // namespace Quillmoor
