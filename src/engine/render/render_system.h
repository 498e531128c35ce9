// RenderSystem: the engine's render step. Walks the enabled cameras, renderers and particle
// systems, culls and batches them per camera (GL-free, so headless runs see the same bounds
// and visible sets), then hands the draw lists to a backend: the GLES 3 one in a window, none
// in headless runs. Also captures the finished screen to a PNG at the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_system.h"
#include "engine/render/draw_list.h"
#include "engine/render/png_file_writer.h"
#include "engine/render/render_backend.h"
#include "engine/render/screen_capture.h"
#include "engine/render/ui_draw_list.h"

namespace Quillmoor {

struct RenderStats {
  std::uint32_t cameras = 0;
  std::uint32_t visible = 0;    // items that passed culling, all cameras
  std::uint32_t culled = 0;
  std::uint32_t batches = 0;    // draw calls the lists ask for (background and UI included)
  std::uint32_t drawCalls = 0;  // what the backend issued (equal to batches without one)
  std::uint64_t triangles = 0;  // drawn by the backend (0 without one)
};

class RenderSystem : public EngineSystem {
 public:
  // `backend` may be null (headless). The target gives the screen size.
  RenderSystem(std::unique_ptr<RenderBackend> backend, const RenderTarget& target);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The most recently created render system still alive (share and capture code finds it here).
  static RenderSystem* Current();

  void Render() override;
  void Present() override { drawnListsLive_ = false; }

  // Window resized: new framebuffer size and game rectangle.
  void SetTarget(const RenderTarget& target) { target_ = target; }
  const RenderTarget& target() const { return target_; }
  glm::ivec2 screenSize() const { return {target_.screenRect.z, target_.screenRect.w}; }
  bool hasBackend() const { return backend_ != nullptr; }

  // The backend's context was lost, or is back (RenderBackend::LoseContext, RestoreContext).
  // While lost, frames are still laid out (the UI too) but nothing is drawn or read back; a
  // failed restore leaves it lost, with the reason in `error`.
  void OnContextLost();
  bool OnContextRestored(std::string& error);
  bool contextLost() const { return contextLost_; }

  // The UI pass (drawn over every camera). Not owned; null removes it.
  void SetUiPainter(UiPainter* painter) { uiPainter_ = painter; }

  // Pixels of the last rendered frame (rows top to bottom). Without a backend: the first
  // camera's background (gradient or clear colour) at the screen's size, with the UI painter's
  // software drawing over it.
  bool ReadScreen(ScreenPixels& out);
  // ReadScreen, then a PNG at `path` via a temporary file; adds "screenshot" to the trace.
  CaptureResult CaptureScreen(const std::string& path);
  // The same with the encoding and writing left to the off-frame writer, if one is set (else as
  // CaptureScreen): `ok` then means the pixels are on their way to the writer (a GPU backend's
  // copy is taken in a later frame, once written); the "screenshot" trace line comes once the
  // file is written (a failure too, with "ok": false).
  CaptureResult CaptureScreenOffFrame(const std::string& path);
  void SetOffFrameWriter(std::unique_ptr<PngFileWriter> writer) { offFrameWriter_ = std::move(writer); }

  const RenderStats& stats() const { return stats_; }
  // Last frame's camera passes, in drawing order.
  std::span<const CameraPass> passes() const { return std::span<const CameraPass>(passes_.data(), passCount_); }

 private:
  void BuildPass(const class Camera& camera, CameraPass& pass);
  void TraceFinishedWrites();
  // A screen read started by CaptureScreenOffFrame, handed to the writer once the GPU has done it.
  void TakeScreenRead();
  void TraceFailedScreenRead();

  std::unique_ptr<RenderBackend> backend_;
  RenderTarget target_;
  UiPainter* uiPainter_ = nullptr;
  DrawListBuilder builder_;
  std::vector<CameraPass> passes_;
  std::size_t passCount_ = 0;
  std::vector<const Camera*> cameras_;
  std::vector<InstanceData> particleScratch_;
  UiDrawList ui_;
  RenderStats stats_;
  ScreenPixels capture_;
  std::unique_ptr<PngFileWriter> offFrameWriter_;
  std::string screenReadPath_;  // where the screen read under way goes; empty: none
  // From the draw to the frame's end, what the backend drew from is as it was (the backend may
  // draw it again for a screen read); after that, objects may be gone.
  bool drawnListsLive_ = false;
  bool contextLost_ = false;
};

// A render system without a backend, for headless runs: same scene walk and draw lists.
std::unique_ptr<RenderSystem> CreateNullRenderSystem(int width, int height);

// Captures through RenderSystem::Current() (off the frame where it has a writer for that); an
// error value when there is none.
CaptureResult CaptureScreenshot(const std::string& path);

}  // namespace Quillmoor
