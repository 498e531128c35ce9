// WebCanvas: the browser's screen and input. A WebGL2 context on the page's canvas, kept at the
// viewport's size times the device's pixel ratio; the game's screen fills it at any portrait shape
// (a landscape page keeps side bars), and the page's safe area (env(safe-area-inset-*)) goes to
// the UI. As an engine system it turns pointer events (mouse, or the
// first finger; a second finger is ignored) into the primary pointer, page hidden/shown into pause and
// resume, and a hidden text field into typed text while an input field has focus. A lost WebGL
// context (the browser may drop it at any time) pauses the game and stops drawing; once the
// browser restores it the renderer makes its GL objects again and the game goes on.
// Relies on Emscripten's html5 API and the JavaScript in web_canvas.cpp; includers see no browser types.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/engine_system.h"
#include "engine/render/render_backend.h"

namespace Quillmoor {

class RenderSystem;

// The largest rectangle of the given aspect (width / height) inside the drawable, centred. x, y (bottom left, GL convention), width, height.
glm::ivec4 GameScreenRect(glm::ivec2 drawable, float gameAspect);

class WebCanvas : public EngineSystem {
 public:
  struct OpenResult {
    std::unique_ptr<WebCanvas> canvas;  // null on failure
    std::string error;                  // one line for the page
  };
  // Makes a WebGL2 context on the canvas with this CSS selector current and installs the page's
  // event listeners. One canvas at a time.
  static OpenResult Open(const std::string& selector = "#canvas");
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // The render system whose target follows the canvas size (not owned; may be null).
  void AttachRenderer(RenderSystem* renderer);
  RenderTarget target() const { return target_; }

  // Follows the viewport's size.
  void PollInput() override;
  // Keeps the hidden text field focused while the UI wants text.
  void AfterFrame(double realTime) override;

  // Called from the page's listeners (main thread). Positions are CSS pixels inside the canvas.
  void OnPointer(int kind, int pointerId, bool isMouse, float cssX, float cssY);
  void OnVisibility(bool hidden);
  // A phone held sideways: the page shows "turn your phone" and play stands still until upright.
  void OnSideways(bool sideways);
  void OnContextLost();
  void OnContextRestored();

  // Game-screen pixels (origin top left) to CSS pixels in the canvas; tests press UI elements by name.
  glm::vec2 ScreenToCss(glm::vec2 screen) const;

  static WebCanvas* Current();

 private:
  WebCanvas() = default;
  void UpdateTarget();
  // The page's safe area (framebuffer pixels) to the UI, less the bars it reaches into.
  void PassSafeInsets(glm::vec4 insets);
  // CSS pixels in the canvas to game-screen pixels (origin top left); false on a bar.
  bool ToScreen(float cssX, float cssY, glm::vec2& out) const;

  std::string selector_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  RenderTarget target_;
  glm::vec2 cssSize_{1.0f};
  glm::vec4 insets_{0.0f};  // the safe area last read, in framebuffer pixels
  RenderSystem* renderer_ = nullptr;
  int pointerId_ = -1;  // the pointer that acts as the finger; -1 while none is down
  bool textWanted_ = false;
  void ApplySideways();
  bool sideways_ = false, sidewaysApplied_ = false;
};

}  // namespace Quillmoor
