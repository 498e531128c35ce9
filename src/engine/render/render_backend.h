// The seam between the scene side and a drawing backend: finished draw lists per camera go
// in, pixels come out. The GLES 3 backend draws them; headless runs use no backend at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/render_types.h"
#include "engine/render/screen_capture.h"

namespace Quillmoor {

struct UiDrawList;

// Where a frame goes: a framebuffer of the given size and, inside it, the game's screen
// (letterboxed to portrait in a wider window). GL conventions: origin bottom left.
struct RenderTarget {
  int framebufferWidth = 0;
  int framebufferHeight = 0;
  glm::ivec4 screenRect{0};     // x, y, width, height
  std::uint32_t framebuffer = 0;  // 0: the window's own
};

struct CameraPass {
  CameraView view;
  DrawList list;
};

struct RenderFrame {
  RenderTarget target;
  std::span<const CameraPass> cameras;  // in drawing order
  LightState light;
  const UiDrawList* ui = nullptr;       // drawn last, over everything
};

struct BackendStats {
  std::uint32_t drawCalls = 0;
  std::uint32_t instances = 0;
  std::uint64_t triangles = 0;
  // Shader programs whose compile and link result has not been asked for yet (see ShaderChecks).
  std::uint32_t uncheckedPrograms = 0;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Draw(const RenderFrame& frame) = 0;
  // The game's screen of the last drawn frame, rows top to bottom. False when unreadable.
  virtual bool ReadScreen(ScreenPixels& out) = 0;
  // The same without waiting for the GPU: StartScreenRead queues the copy of the last drawn
  // frame's screen and returns at once (false where the backend cannot, or one is still being
  // read: then ReadScreen); TakeScreenRead, in a later frame, fills `out` once the GPU has written
  // the copy and never waits. StartScreenRead may draw the last frame again from what Draw was
  // given, so it is called only while that is unchanged and alive: in the frame that drew it.
  virtual bool StartScreenRead() { return false; }
  enum class ReadState { kNone, kPending, kReady, kFailed };
  virtual ReadState TakeScreenRead(ScreenPixels& /*out*/) { return ReadState::kNone; }
  virtual BackendStats stats() const = 0;
  // The drawing context went away with every object in it (a browser's lost WebGL context):
  // forget them without deleting anything. Nothing is drawn or read until RestoreContext.
  virtual void LoseContext() {}
  // A working context is current again: make the backend's own objects anew; meshes and
  // textures upload again at their next use. False, with the reason, when that fails.
  virtual bool RestoreContext(std::string& /*error*/) { return true; }
};

}  // namespace Quillmoor
