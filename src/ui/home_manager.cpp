// Home scene start-up and the decorative bouncing ball and turning pole.
#include "ui/home_manager.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/preference_store.h"
#include "gameplay/service_access.h"
#include "progression/character_container.h"
#include "progression/preference_keys.h"
#include "ui/view_manager.h"

namespace Quillmoor {

// Prepares the saved level, opens the home view, dresses the ball in the selected look and then
// moves the scene by frame time. Awake writes the first level before Start opens the view, which
// reads it. From then on Update carries one piece of state between frames, the ball's vertical
// velocity, which drives both the bounce and the squash.
void HomeManager::Awake() {
  PreferenceStore& store = PreferenceStore::Instance();
  if (!store.HasKey(PreferenceKeys::PPK_SAVED_LEVEL)) store.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, 1);
}

void HomeManager::Start() {
  Time::SetTargetFrameRate(60);
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::HOME_VIEW);
  if (const CharacterContainer* characters = Services::Characters(); characters && characters->CharacterCount() > 0) {
    int index = characters->SelectedCharacterIndex();
    // A stored index the list does not have falls back to the first ball, as in play.
    if (index < 0 || index >= characters->CharacterCount()) index = 0;
    const CharacterInforController* look = characters->CharacterInforControllers()[static_cast<std::size_t>(index)];
    if (meshFilter) meshFilter->SetSharedMesh(look->BallMesh());
    if (meshRenderer) meshRenderer->SetSharedMaterial(look->Material());
  }
  // The ball starts at rest, so its first movement is a fall.
  currentJumpVelocity = 0.0f;
}

void HomeManager::Update() {
  const float dt = Time::DeltaTime();
  if (centerPoleTrans) {
    // The new turn is multiplied on the left, so the pole turns about the fixed vertical axis even
    // if it is tilted itself.
    centerPoleTrans->SetRotation(glm::angleAxis(glm::radians(kPoleDegreesPerSecond * dt), glm::vec3(0.0f, 1.0f, 0.0f)) *
                                 centerPoleTrans->rotation());
  }
  if (!characterTrans) return;
  glm::vec3 position = characterTrans->position();
  // Uses the velocity from before this frame's change, as constant acceleration requires. At 25
  // and dt = 0.02 the ball rises 0.5 - 0.008 = 0.492.
  position.y += currentJumpVelocity * dt + 0.5f * fallDownVelocity * dt * dt;
  characterTrans->SetPosition(position);
  // The clamp needs fallDownVelocity to be no greater than jumpUpVelocity.
  currentJumpVelocity = std::clamp(currentJumpVelocity + fallDownVelocity * dt, fallDownVelocity, jumpUpVelocity);
  // The test for falling keeps a ball that is still below the height just after a bounce from
  // being launched again.
  if (currentJumpVelocity < 0.0f && characterTrans->position().y <= kBounceHeight) currentJumpVelocity = jumpUpVelocity;
  if (meshFilter) {
    Transform& mesh = meshFilter->transform();
    glm::vec3 scale = mesh.localScale();
    const float direction = currentJumpVelocity > 0.0f ? 1.0f : -1.0f;
    // Widens while rising and narrows while falling. At 2 per second, going from 0.85 to 1.25
    // takes 0.2 seconds.
    scale.x = std::clamp(scale.x + scalingFactor * dt * direction, minScale, maxScale);
    mesh.SetLocalScale(scale);
  }
}

}  // namespace Quillmoor
