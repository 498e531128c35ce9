// CharacterManager: the Character scene's carousel of every selectable ball along world Z, the
// current one at the centre, enlarged and spinning; swipes scroll the row and a release snaps the
// nearest ball to the centre. Relies on the ball container, the view manager and sound.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class CharacterInforController;

class CharacterManager : public Component {
 public:
  // Designer data.
  float characterSpace = 10.0f;
  float characterScale = 2.0f;
  float snapingCharacterTime = 0.3f;
  float characterRotatingSpeed = 50.0f;
  float characterResetRotationSpeed = 180.0f;
  float swipeThresholdX = 5.0f;
  float scrollSpeedFactor = 0.25f;

  // Run-time state.
  std::vector<CharacterInforController*> listCharacterInforController;

 protected:
  // TODO(carousel): the row of balls, swipes and snaps; for now the scene shows its view.
  void Start() override;
};

}  // namespace Quillmoor
