// SplashEffectController: dust, a random starting alpha and the fade.
#include "scene/splash_effect_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace Quillmoor {

// Starts a bounce mark: plays the dust if there is any, gives the sprite a random alpha, then
// fades it to clear in a coroutine. The colour must be set first, because the coroutine reads its
// starting alpha from the sprite.
void SplashEffectController::FadeOut() {
  if (dustEffect) dustEffect->Play();
  spriteRenderer->SetColor({1.0f, 1.0f, 1.0f, Random::Range(0.4f, 0.8f)});
  StartRoutine(CRFadeOut());
}

Routine SplashEffectController::CRFadeOut() {
  fadingTime_ = Random::Range(1.0f, 3.0f);
  const glm::vec4 start = spriteRenderer->color();
  const glm::vec4 end(start.r, start.g, start.b, 0.0f);
  float elapsed = 0.0f;
  while (elapsed < fadingTime_) {
    elapsed += Time::DeltaTime();
    // With a fade of 2 seconds and a starting alpha of 0.6, the alpha is 0.3 after 1 second.
    spriteRenderer->SetColor(glm::mix(start, end, std::clamp(elapsed / fadingTime_, 0.0f, 1.0f)));
    co_await NextFrame{};
  }
  transform().SetParent(nullptr, true);
  gameObject().SetActive(false);
}

}  // namespace Quillmoor
