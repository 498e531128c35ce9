// ReviveViewController: the REVIVE_VIEW, the offer to continue a lost level for a rewarded ad. It
// counts the offer down (gauge and seconds) and ends the attempt when the time runs out or the
// player declines; accepting hands over to the ad service. Relies on the in-game controller, the
// ad service and sound.
#pragma once

#include "ui/base_view_controller.h"

namespace Quillmoor {

class CanvasGroup;
class Image;
class Text;

class ReviveViewController : public BaseViewController {
 public:
  // Designer data.
  CanvasGroup* fadeGroup = nullptr;
  RectTransform* reviveButtonTrans = nullptr;
  Image* reviveSlider = nullptr;
  Text* countDownText = nullptr;

  static constexpr float kOfferDelay = 0.75f;

  const char* ControllerName() const override { return "ReviveViewController"; }
  void OnShow() override;
  void OnClose() override;

  void OnClickReviveButton();
  void OnClickCloseButton();

  // Drains the gauge over the revive wait time after `delay`, then ends the attempt.
  Routine CRFillOutReviveSlider(float delay);
  // The seconds left, one step a second after `delay`, ending on the first value not above 0.
  Routine CRCountDownText(float delay);
  // The revive button's pulse, 0.8 to 1 and back every 0.5 s, linear.
  Routine CRScaleReviveButton();

 private:
  float ReviveWaitTime() const;
  void TickSecond(float remaining);
};

}  // namespace Quillmoor
