// The one registry of the process (one engine runs at a time).
#include "engine/render/render_registry.h"

namespace Quillmoor {

RenderRegistry& RenderRegistry::Get() {
  static RenderRegistry registry;
  return registry;
}

}  // namespace Quillmoor
