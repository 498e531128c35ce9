// The windowed renderer: a RenderSystem drawing through the GLES 3 backend on the context
// that is current when it is created (SDL window or EGL offscreen).
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"

namespace Quillmoor {

struct GlRenderSystemResult {
  std::unique_ptr<RenderSystem> system;  // null on failure
  std::string error;                     // what failed (shader compile, GL error)
};

GlRenderSystemResult CreateGlRenderSystem(const RenderTarget& target, ShaderChecks checks = ShaderChecks::kAtOnce);

}  // namespace Quillmoor
