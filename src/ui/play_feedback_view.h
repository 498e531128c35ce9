// PlayFeedbackView: the parts of the HUD that say what is happening in play. The combo (rings
// broken since the finger last went down) pops up as it grows; a bar shows how far down the
// tower the ball has come; while immortal mode lasts the picture takes a warm tint that blinks
// over its last half second; over the countdown's last seconds the time badge pulses in a
// warning colour; and "TIME'S UP" shows from the frame the time runs out until another view
// takes over. It reads play after the frame's updates, so what it shows is that frame's.
// Relies on the ball and the in-game controller.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class Graphic;
class Image;
class RectTransform;
class Text;

class PlayFeedbackView : public Component {
 public:
  // Designer data.
  Text* comboText = nullptr;
  Image* progressSlider = nullptr;
  Image* immortalTint = nullptr;
  Text* timesUpText = nullptr;
  // The time badge's ring and number, which pulse in the last seconds.
  Image* timeRing = nullptr;
  Text* timeText = nullptr;
  glm::vec4 timeColor{0.23f, 0.76f, 0.42f, 1.0f};  // the ring's colour with time to spare
  glm::vec4 warningColor{0.96f, 0.26f, 0.22f, 1.0f};
  glm::vec4 tintColor{1.0f, 0.45f, 0.10f, 0.16f};
  // The combo shows from this many breaks in a row.
  int comboFrom = 2;

  // Back to the start of a level (or of play after a revive): nothing shown.
  void ResetForPlay();

  // What the last update showed, for tests and the trace.
  int ShownCombo() const { return shownCombo_; }
  bool Warning() const { return warning_; }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void ShowCombo(int combo, float dt);
  void ShowWarning(float timeLeft, bool playing);
  void ShowTint(bool immortal, float left);

  int shownCombo_ = 0;
  float comboPop_ = 0.0f;
  bool warning_ = false;
  float clock_ = 0.0f;
};

}  // namespace Quillmoor
