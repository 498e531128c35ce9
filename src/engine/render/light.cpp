// Light state and registration.
#include "engine/render/light.h"

#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace Quillmoor {

Light::~Light() { RenderRegistry::Get().lights.Remove(slot_); }

LightState Light::State() const {
  LightState s;
  // With an identity transform the light shines along world -Z. Normalising takes out any scale
  // the transform applies.
  s.direction = glm::normalize(transform().TransformDirection({0.0f, 0.0f, -1.0f}));
  s.color = color;
  s.intensity = intensity;
  s.ambient = ambient;
  return s;
}

// Picks whatever sits at index 0 of the registry's list, so callers must handle null when no light
// is registered.
Light* Light::Main() {
  auto& lights = RenderRegistry::Get().lights;
  return lights.size() ? lights[0] : nullptr;
}

void Light::OnEnable() { RenderRegistry::Get().lights.Add(this, slot_); }
void Light::OnDisable() { RenderRegistry::Get().lights.Remove(slot_); }

}  // namespace Quillmoor
