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

// Compiles the shaders on the current context. GL failures come back in `error`.
GlBackendResult CreateGlBackend();

}  // namespace Quillmoor
