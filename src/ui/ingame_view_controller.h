// IngameViewController: the INGAME_VIEW, the heads-up display while a level is played: level
// caption, remaining time as a gauge and a number, the immortal gauge (white while it fills with
// breaks, red while immortal mode runs down), and on the first level ever a tutorial panel that
// holds play until it is closed. Relies on the in-game controller, the preference store and sound.
#pragma once

#include "ui/base_view_controller.h"

namespace Quillmoor {

class Image;
class Text;

class IngameViewController : public BaseViewController {
 public:
  // Designer data.
  RectTransform* topPanelTrans = nullptr;
  RectTransform* tutorialPanelTrans = nullptr;
  Image* timeSlider = nullptr;
  Image* immortalSlider = nullptr;
  Text* timeText = nullptr;
  Text* levelText = nullptr;

  static constexpr float kHiddenTopY = 150.0f;

  const char* ControllerName() const override { return "IngameViewController"; }
  void OnShow() override;
  void OnClose() override;

  // Fill currentTime / totalTime; the number is currentTime rounded (halves to even).
  void SetTimeSlider(float currentTime, float totalTime);
  // White, filled currentBreak / totalBreak.
  void SetImmortalSlider(int currentBreak, int totalBreak);
  // Red, filled value.
  void SetImmortalSlider(float value);

  void OnClickCloseTutorialButton();
};

}  // namespace Quillmoor
