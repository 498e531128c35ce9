// Character view: entrance and exit, the described ball and the shop's buttons. Relies on the
// wallet and ball container on the service holder, sound and the scene load of the base view.
#include "ui/character_view_controller.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/service_access.h"
#include "progression/character_container.h"
#include "progression/character_infor_controller.h"
#include "progression/character_manager.h"
#include "progression/coin_manager.h"
#include "ui/loading_manager.h"
#include "ui/view_support.h"

namespace Quillmoor {

void CharacterViewController::OnShow() {
  if (fadeGroup) FadeInGroup(fadeGroup, 0.75f, 0.0f);
  for (RectTransform* panel : {topPanelTrans, bottomPanelTrans}) {
    if (!panel) continue;
    const glm::vec2 p = panel->anchoredPosition();
    // The slide begins wherever the panel is now, which after OnClose is kHiddenTopY or
    // kHiddenBottomY, and keeps its x. Both panels rest at y = 0.
    MoveElement(panel, p, {p.x, 0.0f}, 0.5f);
  }
  if (!characterManager) characterManager = SceneManager::FindObjectOfType<CharacterManager>();
  // Fills in the balance now, so the text does not show an old value until the next frame's
  // update.
  Update();
}

void CharacterViewController::OnClose() {
  if (fadeGroup) fadeGroup->SetAlpha(0.0f);
  // Only y is reset, since the entrance in OnShow moves only y and reads x from the panel itself.
  if (topPanelTrans) topPanelTrans->SetAnchoredPosition({topPanelTrans->anchoredPosition().x, kHiddenTopY});
  if (bottomPanelTrans) bottomPanelTrans->SetAnchoredPosition({bottomPanelTrans->anchoredPosition().x, kHiddenBottomY});
  gameObject().SetActive(false);
}

void CharacterViewController::Update() {
  if (const CoinManager* coins = Services::Coins(); coins && totalCoinsText) {
    totalCoinsText->SetText(IntegerText(coins->TotalCoins()));
  }
}

void CharacterViewController::UpdateCharacterInfor(CharacterInforController* characterInfor) {
  currentCharacterInforController = characterInfor;
  // A null ball still clears the stored reference, which turns the unlock button's handler into a
  // no-op, but the texts, badges and buttons keep what they last showed.
  if (!characterInfor) return;
  if (charNameText) charNameText->SetText(characterInfor->characterName);
  const CharacterContainer* container = Services::Characters();
  const bool unlocked = characterInfor->IsUnlocked();
  // Without a ball container the badge stays hidden, even for an unlocked ball.
  SetShown(inUseBadge, unlocked && container && container->SelectedCharacterIndex() == characterInfor->SequenceNumber());
  SetShown(lockedBadge, !unlocked);
  if (unlocked) {
    SetShown(unlockButton, false);
    SetShown(selectButton, true);
    return;
  }
  // Exactly one of the two buttons is shown for a described ball; the price and the button's
  // usability matter only on this locked path, so the unlocked path returns before them.
  SetShown(selectButton, false);
  SetShown(unlockButton, true);
  const int price = characterInfor->CharacterPrice();
  if (charPriceText) charPriceText->SetText(IntegerText(price));
  // The balance shown may still be counting down from a purchase a moment ago; what is left after
  // it decides, so one balance never pays for two balls.
  const CoinManager* coins = Services::Coins();
  if (unlockButton) unlockButton->SetInteractable(coins && coins->SpendableCoins() >= price);
}

void CharacterViewController::OnClickUnlockButton() {
  CharacterInforController* ball = currentCharacterInforController.Get();
  const CoinManager* coins = Services::Coins();
  // The button's state dates from the last UpdateCharacterInfor call, since Update refreshes only
  // the balance text. The conditions are therefore tested again here against the ball and the
  // coins as they are at the press.
  if (!ball || ball->IsUnlocked() || !coins || coins->SpendableCoins() < ball->CharacterPrice()) return;
  ball->Unlock();
  // Describing the same ball again reads its state afresh, so the badges and buttons follow the
  // purchase without the carousel having to move.
  UpdateCharacterInfor(ball);
}

void CharacterViewController::OnClickSelectButton() {
  PlayClickSound();
  CharacterInforController* ball = currentCharacterInforController.Get();
  // A locked or vanished ball leaves the stored selection alone, yet the view still goes Home. The
  // selection is written before the delayed load starts, so it does not depend on that load going
  // through.
  if (CharacterContainer* container = Services::Characters(); container && ball && ball->IsUnlocked()) {
    container->SetSelectedCharacterIndex(ball->SequenceNumber());
  }
  LoadScene(kHomeSceneName, 0.25f);
}

// Leaves without touching the stored selection, which is the one difference from the select
// button.
void CharacterViewController::OnClickCloseButton() {
  PlayClickSound();
  LoadScene(kHomeSceneName, 0.25f);
}

}  // namespace Quillmoor
