// HomeViewController: the HOME_VIEW, the main menu: level and coin counts, play and ball-shop
// buttons, the daily reward button with its badge, and a settings button that slides six side
// buttons in and out (share, sound, music on the left; leaderboard, rate, remove ads on the right).
// Relies on the sound, ad, daily reward, share and wallet services and the view manager.
#pragma once

#include "ui/base_view_controller.h"

namespace Quillmoor {

class Text;

class HomeViewController : public BaseViewController {
 public:
  // Designer data.
  RectTransform* topPanelTrans = nullptr;
  RectTransform* bottomPanelTrans = nullptr;
  RectTransform* gameNameTrans = nullptr;
  RectTransform* playButtonTrans = nullptr;
  RectTransform* shareButtonTrans = nullptr;
  RectTransform* soundButtonsTrans = nullptr;
  RectTransform* musicButtonsTrans = nullptr;
  RectTransform* leaderboardButtonTrans = nullptr;
  RectTransform* rateAppButtonTrans = nullptr;
  RectTransform* removeAdsButtonTrans = nullptr;
  RectTransform* soundOnButtonTrans = nullptr;
  RectTransform* soundOffButtonTrans = nullptr;
  RectTransform* musicOnButtonTrans = nullptr;
  RectTransform* musicOffButtonTrans = nullptr;
  RectTransform* vibrationButtonsTrans = nullptr;
  RectTransform* vibrationOnButtonTrans = nullptr;
  RectTransform* vibrationOffButtonTrans = nullptr;
  RectTransform* warningSignTrans = nullptr;
  Text* currentLevelText = nullptr;
  Text* totalCoinsText = nullptr;
  // +1 while the side buttons are out of sight, -1 while they are shown.
  int settingButtonTurn = 1;

  // Where OnClose leaves the animated parts (the side buttons just past the screen's edges).
  static constexpr float kHiddenTopY = 200.0f;
  static constexpr float kHiddenBottomY = -500.0f;
  static constexpr float kHiddenLeftX = -200.0f;
  static constexpr float kHiddenRightX = 200.0f;

  const char* ControllerName() const override { return "HomeViewController"; }
  void OnShow() override;
  void OnClose() override;

  void OnClickPlayButton();
  void OnClickCharacterButton();
  void OnClickRewardButton();
  void OnClickLeaderboardButton();
  // Flips settingButtonTurn before the click sound, then slides the side buttons.
  void OnClickSettingButton();
  void OnClickShareButton();
  void OnClickSoundButton();
  void OnClickMusicButton();
  // The vibration switch (kept in the preferences; on a desktop nothing vibrates either way).
  void OnClickVibrationButton();
  void OnClickRateAppButton();
  void OnClickRemoveAdsButton();

  // The side buttons in three pairs and then the vibration switch, 0.08 s apart, each over 0.5 s
  // from where it is.
  Routine CROnClickSettingButton();

 protected:
  void Update() override;

 private:
  void ShowSwitchFaces();
};

}  // namespace Quillmoor
