// The desktop window: SDL2 with an OpenGL ES 3.0 context, portrait by default, resizable
// with the game letterboxed to its own aspect. As an engine system it turns SDL events into
// the primary pointer, text input, app pause/resume (focus) and quit, and presents frames.
// Includers never see SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/engine_system.h"
#include "engine/render/render_backend.h"
#include "engine/render/screen_capture.h"

namespace Quillmoor {

class RenderSystem;

struct WindowOptions {
  int width = 540;   // the game's screen; its aspect is kept when the window is resized
  int height = 960;
  std::string title = "Quillmoor";
  bool vsync = true;
  bool resizable = true;
};

class SdlWindow : public EngineSystem {
 public:
  struct OpenResult {
    std::unique_ptr<SdlWindow> window;  // null on failure
    std::string error;                  // one line: what failed and how to run without a window
  };
  // Opens the window and makes its GL context current on this thread.
  static OpenResult Open(const WindowOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The render system whose target follows the window's size (not owned; may be null).
  void AttachRenderer(RenderSystem* renderer);
  // Framebuffer size and the letterboxed game rectangle inside it.
  RenderTarget target() const;
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Captures the finished frame at the next Present, before the buffers swap.
  void RequestCapture(std::string path);
  // Draws the scene as it stands once, unseen, before the first frame (see the source).
  void WarmUp();
  // Result of the last requested capture (ok false until one was taken).
  const CaptureResult& lastCapture() const { return lastCapture_; }
  // How long the last buffer swap took (where a software rasteriser does its drawing).
  double lastSwapSeconds() const { return lastSwapSeconds_; }

  void PollInput() override;
  void Present() override;

 private:
  SdlWindow() = default;
  void UpdateTarget();
  // Window coordinates to game-screen pixels; false when outside the game rectangle.
  bool ToScreen(float wx, float wy, glm::vec2& out) const;

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  glm::ivec2 gameSize_{540, 960};
  RenderTarget target_;
  glm::vec2 pixelsPerPoint_{1.0f};
  RenderSystem* renderer_ = nullptr;
  bool quit_ = false;
  bool pointerDown_ = false;
  std::int64_t finger_ = -1;  // the finger that acts as the pointer
  std::string capturePath_;
  CaptureResult lastCapture_;
  double lastSwapSeconds_ = 0.0;
};

// Same as SdlWindow::Open.
SdlWindow::OpenResult OpenSdlWindow(const WindowOptions& options);

struct WindowLoopOptions {
  long frames = -1;            // stop after this many frames; -1: until the window closes
  std::string screenshotPath;  // capture the last frame here (needs frames > 0)
};

struct WindowLoopResult {
  long framesRun = 0;
  bool quit = false;       // the window was closed (or quit was requested)
  CaptureResult capture;   // when a screenshot was asked for
};

// Runs frames at real time, paced to the target frame rate (60 when unset) on top of vsync.
WindowLoopResult RunWindowLoop(class Engine& engine, SdlWindow& window, const WindowLoopOptions& options);

}  // namespace Quillmoor
