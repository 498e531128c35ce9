// End-game view: entrance, the two layouts, the coin panel and the buttons.
#include "ui/endgame_view_controller.h"

#include "engine/core/time.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/service_access.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "progression/saved_level.h"
#include "services/ad_manager.h"
#include "services/share_manager.h"
#include "ui/loading_manager.h"
#include "ui/view_support.h"

namespace Quillmoor {
namespace {
// Slides along one axis and keeps the other coordinate as it stands: the result panel at x = -1100
// goes to x = 0 at its own y. An unset panel is skipped.
void SlideTo(BaseViewController& view, RectTransform* rect, bool horizontal, float target, float time) {
  if (!rect) return;
  const glm::vec2 p = rect->anchoredPosition();
  view.MoveElement(rect, p, horizontal ? glm::vec2(target, p.y) : glm::vec2(p.x, target), time);
}
}  // namespace

void EndGameViewController::OnShow() {
  if (mainFadeGroup) FadeInGroup(mainFadeGroup, 0.75f, 0.0f);
  SlideTo(*this, topPanelTrans, false, 0.0f, 0.5f);
  SlideTo(*this, resultPanelTrans, true, 0.0f, 0.5f);
  SlideTo(*this, bottonPanelTrans, false, 0.0f, 0.5f);
  if (mainButtonsPanelTrans) ScaleElement(mainButtonsPanelTrans, {0.0f, 0.0f}, {1.0f, 1.0f}, 0.5f);
  StartRoutine(CRRotateSunbrustImage());

  // Without an in-game controller the failed layout is used. Each text and button pair below is
  // set from the same flag, so a reused view never keeps a part of the previous result.
  const IngameManager* game = IngameManager::Instance();
  const bool completed = game && game->IngameState() == IngameState::Ingame_CompleteLevel;
  SetShown(levelCompletedTextTrans, completed);
  SetShown(nextLevelButtonTrans, completed);
  SetShown(levelFailedTextTrans, !completed);
  SetShown(replayLevelButtonTrans, !completed);

  const CoinManager* coins = Services::Coins();
  const bool coinsToClaim = coins && coins->CollectedCoins() > 0;
  if (!coinsToClaim) {
    SetShown(collectedCoinsFadeGroup, false);
  } else {
    // The panel must be shown again explicitly because a claim hides it. During the 0.75 s wait
    // the fade leaves the opacity alone, so it stays at the 0 that OnClose set.
    SetShown(collectedCoinsFadeGroup, true);
    if (collectedCoinsFadeGroup) FadeInGroup(collectedCoinsFadeGroup, 0.5f, 0.75f);
    // Decided anew at each showing, since taking the offer hides the button.
    SetShown(doubleCoinButtonTrans, RewardedAdReady());
  }
  // Leaving forfeits unclaimed coins, so the ways on wait until the claim: no one leaves by mistake.
  ShowWaysOn(!coinsToClaim);

  const int level = ReadSavedLevel(PreferenceStore::Instance());
  if (currentLevelText) currentLevelText->SetText("Level: " + IntegerText(level));
  Update();
}

void EndGameViewController::OnClose() {
  if (mainFadeGroup) mainFadeGroup->SetAlpha(0.0f);
  if (collectedCoinsFadeGroup) collectedCoinsFadeGroup->SetAlpha(0.0f);
  if (topPanelTrans) topPanelTrans->SetAnchoredPosition({topPanelTrans->anchoredPosition().x, kHiddenTopY});
  if (resultPanelTrans) resultPanelTrans->SetAnchoredPosition({kHiddenResultX, resultPanelTrans->anchoredPosition().y});
  if (bottonPanelTrans) bottonPanelTrans->SetAnchoredPosition({bottonPanelTrans->anchoredPosition().x, kHiddenBottomY});
  // Scale 0 matches the start of the grow in OnShow, so the buttons do not flash at full size on
  // the next showing.
  if (mainButtonsPanelTrans) mainButtonsPanelTrans->SetLocalScale(glm::vec3(0.0f));
  gameObject().SetActive(false);
}

void EndGameViewController::Update() {
  const CoinManager* coins = Services::Coins();
  // Without a wallet the texts keep their last values.
  if (!coins) return;
  if (totalCoinsText) totalCoinsText->SetText(IntegerText(coins->TotalCoins()));
  if (collectedCoinsText) collectedCoinsText->SetText(IntegerText(coins->CollectedCoins()));
}

void EndGameViewController::OnClickClaimButton() {
  PlayClickSound();
  // A doubling may still be counting up: pay where it is heading, not what it shows so far.
  if (CoinManager* coins = Services::Coins()) coins->AddTotalCoins(coins->CollectedCoinsHeading(), 0.25f);
  // The claim button sits on this panel, so the coins can be claimed once per showing.
  SetShown(collectedCoinsFadeGroup, false);
  ShowWaysOn(true);
  // OnShow started this grow while the panel was still hidden behind the claim, so it runs again
  // now that the buttons can be seen.
  if (mainButtonsPanelTrans) ScaleElement(mainButtonsPanelTrans, {0.0f, 0.0f}, {1.0f, 1.0f}, 0.5f);
}

void EndGameViewController::ShowWaysOn(bool shown) {
  SetShown(mainButtonsPanelTrans, shown);
  // These buttons are listed apart from the main panel and need hiding one by one; hiding the
  // panel alone would leave the entries that sit outside it usable.
  for (RectTransform* way : wayOutTrans) SetShown(way, shown);
}

void EndGameViewController::OnClickDoubleCoinButton() {
  PlayClickSound();
  if (AdManager* ads = Services::Ads()) ads->ShowRewardedAd(RewardedAdTarget::GET_DOUBLE_COIN);
  // Hidden even if no ad service took the request, so the offer can be used once per showing. The
  // collected coins are not changed here; this only asks for the ad.
  SetShown(doubleCoinButtonTrans, false);
}

void EndGameViewController::OnClickPlayButton() {
  PlayClickSound();
  LoadScene("Ingame", 0.25f);
}

void EndGameViewController::OnClickShareButton() {
  PlayClickSound();
  // Sharing starts no scene load, so the view stays open behind it.
  if (ShareManager* share = Services::Share()) share->OpenShareSheet();
}

void EndGameViewController::OnClickCharacterButton() {
  PlayClickSound();
  LoadScene(kCharacterSceneName, 0.25f);
}

void EndGameViewController::OnClickHomeButton() {
  PlayClickSound();
  LoadScene(kHomeSceneName, 0.25f);
}

Routine EndGameViewController::CRRotateSunbrustImage() {
  // Has no end of its own: it runs for as long as the view is active, idling each frame if no
  // image is set.
  while (gameObject().activeInHierarchy()) {
    if (sunbrustImageTrans) {
      // Scaling by the frame time makes the speed independent of the frame rate: a frame of 0.02 s
      // turns the image 1.5 degrees, and a full turn takes 4.8 s.
      sunbrustImageTrans->SetRotation(sunbrustImageTrans->rotation() + kSunburstDegreesPerSecond * Time::DeltaTime());
    }
    co_await NextFrame{};
  }
}

}  // namespace Quillmoor
