// CharacterManager: the Character scene's carousel of every selectable ball along world Z, the
// current one at the centre, enlarged and spinning; swipes scroll the row and a release snaps the
// nearest ball to the centre. Relies on the ball container, input, the event system (a touch that
// began on a button neither scrolls nor snaps), the view manager and sound.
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
  float swipeThresholdX = 5.0f;  // reference pixels of the canvas, like every swipe distance
  float scrollSpeedFactor = 0.25f;

  // Run-time state. The copies belong to this scene; list order is order of increasing Z.
  std::vector<CharacterInforController*> listCharacterInforController;
  CharacterInforController* currentCharacterController = nullptr;
  glm::vec2 firstTouchPos{0.0f};  // reference pixels
  float firstTouchTime = 0.0f;
  int currentCharacterIndex = 0;
  bool isSnaping = false;
  bool isClickedOnButton = false;

  // Only balls nearer the centre than this take part in the nearest-ball search.
  static constexpr float kSnapReach = 1000.0f;

  // Moves the row by snapDistance along Z over snapingCharacterTime, landing exactly on it, then
  // makes sure the current ball spins (never twice).
  Routine CRSnapAndRotate(float snapDistance);

  // The scale a ball at world depth z gets: characterScale at the centre, 1 from characterSpace/2 out.
  float ScaleAt(float z) const;

 protected:
  // Lays out the row around the selected ball and shows the character view.
  void Start() override;
  // Swipes and releases. Runs after the frame's input step, so the event system has already
  // settled whether this frame's press landed on a button.
  void Update() override;

 private:
  void MoveRow(float dz);
  void Release();
};

}  // namespace Quillmoor
