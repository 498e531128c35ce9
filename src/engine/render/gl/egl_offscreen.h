// A GLES 3 context with no window: EGL on Mesa's surfaceless platform, drawing into an
// offscreen framebuffer. For render tests, benchmarks and screenshots on machines without X.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Quillmoor {

class OffscreenGlContext {
 public:
  struct Result {
    std::unique_ptr<OffscreenGlContext> context;  // null on failure
    std::string error;
  };
  // Creates the context, makes it current and gives it a width x height colour+depth target.
  static Result Create(int width, int height);
  ~OffscreenGlContext();
  OffscreenGlContext(const OffscreenGlContext&) = delete;
  OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t framebuffer() const { return fbo_; }
  // Resizes the offscreen target (the context stays).
  void Resize(int width, int height);
  // Waits until the GPU (llvmpipe) finished everything drawn so far.
  void Finish();
  // GL_RENDERER string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string RendererName() const;

 private:
  OffscreenGlContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  std::uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace Quillmoor
