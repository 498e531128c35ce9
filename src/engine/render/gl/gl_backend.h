// The GLES 3.0 drawing backend: background gradient, opaque instanced batches, sorted
// transparent batches (decals depth-biased), then the UI pass; screen read-back.
// Needs a current GLES 3.0 context (SDL window or EGL surfaceless) for its whole life.
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace Quillmoor {

struct GlBackendResult {
  std::unique_ptr<RenderBackend> backend;  // null on failure
  std::string error;                       // what failed
};

// When the shaders' compile and link results are asked for. Asking waits for the driver; a
// browser compiles in another process meanwhile, so asking at first use lets the start go on.
enum class ShaderChecks {
  kAtOnce,      // here, and a failure comes back in `error`
  kAtFirstUse,  // each program when first drawn with; a failure is logged and that program draws nothing
};

// Compiles the shaders on the current context. GL failures come back in `error`.
GlBackendResult CreateGlBackend(ShaderChecks checks = ShaderChecks::kAtOnce);

}  // namespace Quillmoor
