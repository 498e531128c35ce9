// Glue: the GL backend under a RenderSystem.
#include "engine/render/gl/gl_render_system.h"

#include "engine/render/gl/gl_backend.h"

namespace Quillmoor {

// Builds a backend on the current context and moves it into a new RenderSystem. If that fails,
// `system` stays null and `error` takes over the backend's message.
GlRenderSystemResult CreateGlRenderSystem(const RenderTarget& target, ShaderChecks checks) {
  GlRenderSystemResult r;
  GlBackendResult b = CreateGlBackend(checks);
  if (!b.backend) {
    r.error = std::move(b.error);
    return r;
  }
  r.system = std::make_unique<RenderSystem>(std::move(b.backend), target);
  return r;
}

}  // namespace Quillmoor
