// FadingStackController: reset to opaque white at scale 1, then widen and fade.
#include "scene/fading_stack_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace Quillmoor {

// Plays a one-shot ghost effect: the start call puts colour and scale back to their base values,
// then runs a coroutine that takes those values as its starting point, so the reset has to come
// first. When the fade is over, the object switches itself off.
void FadingStackController::StartFade() {
  if (!meshRenderer) meshRenderer = GetComponent<Quillmoor::MeshRenderer>();
  meshRenderer->material().SetColor(glm::vec4(1.0f));
  transform().SetLocalScale(glm::vec3(1.0f));
  StartRoutine(CRFadeOut());
}

Routine FadingStackController::CRFadeOut() {
  const glm::vec3 startScale = transform().localScale();
  // Only X and Z grow: from scale 1 the target is (5, 1, 5), and halfway through the ghost is 3
  // wide.
  const glm::vec3 endScale(startScale.x * 5.0f, 1.0f, startScale.z * 5.0f);
  Material& material = meshRenderer->material();
  const glm::vec4 startColor = material.color();
  const glm::vec4 endColor(startColor.r, startColor.g, startColor.b, 0.0f);
  float elapsed = 0.0f;
  while (elapsed < kFadingTime) {
    elapsed += Time::DeltaTime();
    const float f = std::clamp(elapsed / kFadingTime, 0.0f, 1.0f);
    transform().SetLocalScale(glm::mix(startScale, endScale, f));
    material.SetColor(glm::mix(startColor, endColor, f));
    co_await NextFrame{};
  }
  // Restored before the object goes inactive, so that it is whole again when next activated.
  transform().SetLocalScale(startScale);
  material.SetColor(startColor);
  gameObject().SetActive(false);
}

}  // namespace Quillmoor
