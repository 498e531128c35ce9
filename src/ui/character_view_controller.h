// CharacterViewController: the CHARACTER_VIEW over the ball shop: coin balance, and for the ball
// at the carousel's centre a select button (unlocked) or an unlock button with its price (locked).
// Relies on the carousel (CharacterManager), the wallet, the ball container and sound.
#pragma once

#include "engine/core/weak.h"
#include "ui/base_view_controller.h"

namespace Quillmoor {

class Button;
class CanvasGroup;
class CharacterInforController;
class CharacterManager;
class Text;

class CharacterViewController : public BaseViewController {
 public:
  // Designer data.
  CanvasGroup* fadeGroup = nullptr;
  RectTransform* topPanelTrans = nullptr;
  RectTransform* bottomPanelTrans = nullptr;
  Button* selectButton = nullptr;
  Button* unlockButton = nullptr;
  Text* totalCoinsText = nullptr;
  Text* charPriceText = nullptr;
  Text* charNameText = nullptr;         // the described ball's name
  RectTransform* inUseBadge = nullptr;  // shown while the described ball is the one in use
  RectTransform* lockedBadge = nullptr;  // shown while it is still to be bought
  // Looked up in the scene when the view opens if unset (the view outlives the scene).
  Weak<CharacterManager> characterManager;
  Weak<CharacterInforController> currentCharacterInforController;

  static constexpr float kHiddenTopY = 150.0f;
  static constexpr float kHiddenBottomY = -500.0f;

  const char* ControllerName() const override { return "CharacterViewController"; }
  void OnShow() override;
  void OnClose() override;

  // Describes `characterInfor`: the select button for an unlocked ball, otherwise the unlock
  // button with the price, usable only when the coins not already promised to a purchase cover it.
  void UpdateCharacterInfor(CharacterInforController* characterInfor);
  // Buys the described ball (no click sound: the unlock sound plays instead).
  void OnClickUnlockButton();
  // Stores the described ball as the selection and returns Home.
  void OnClickSelectButton();
  void OnClickCloseButton();

 protected:
  void Update() override;
};

}  // namespace Quillmoor
