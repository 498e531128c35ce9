// EndGameViewController: the ENDGAME_VIEW shown when a level ends, in a completed or a failed
// layout: the level to play next, the coin balance, the level's coins with a claim button (and a
// double-coin offer when a rewarded ad is ready), and the ways on: play, ball shop, home, share.
// Relies on the in-game controller's state, the wallet, the ad and share services and sound.
#pragma once

#include <vector>

#include "ui/base_view_controller.h"

namespace Quillmoor {

class CanvasGroup;
class Text;

class EndGameViewController : public BaseViewController {
 public:
  // Designer data.
  CanvasGroup* mainFadeGroup = nullptr;
  CanvasGroup* collectedCoinsFadeGroup = nullptr;
  RectTransform* topPanelTrans = nullptr;
  RectTransform* resultPanelTrans = nullptr;
  RectTransform* bottonPanelTrans = nullptr;
  RectTransform* mainButtonsPanelTrans = nullptr;
  RectTransform* levelCompletedTextTrans = nullptr;
  RectTransform* levelFailedTextTrans = nullptr;
  RectTransform* nextLevelButtonTrans = nullptr;
  RectTransform* replayLevelButtonTrans = nullptr;
  RectTransform* doubleCoinButtonTrans = nullptr;
  RectTransform* sunbrustImageTrans = nullptr;
  // The buttons that leave the screen (home, balls); hidden with the play buttons until the coins are claimed.
  std::vector<RectTransform*> wayOutTrans;
  Text* currentLevelText = nullptr;
  Text* totalCoinsText = nullptr;
  Text* collectedCoinsText = nullptr;

  // Where OnClose leaves the sliding panels.
  static constexpr float kHiddenTopY = 300.0f;
  static constexpr float kHiddenResultX = -1100.0f;
  static constexpr float kHiddenBottomY = -500.0f;
  static constexpr float kSunburstDegreesPerSecond = 75.0f;

  const char* ControllerName() const override { return "EndGameViewController"; }
  void OnShow() override;
  void OnClose() override;

  void OnClickClaimButton();
  void OnClickDoubleCoinButton();
  // The next-level and the replay button both come here.
  void OnClickPlayButton();
  void OnClickShareButton();
  void OnClickCharacterButton();
  void OnClickHomeButton();

  // Turns the sunburst while the view is active.
  Routine CRRotateSunbrustImage();

 protected:
  // The coin texts follow the wallet (and its count-ups) every frame.
  void Update() override;

 private:
  void ShowWaysOn(bool shown);
};

}  // namespace Quillmoor
