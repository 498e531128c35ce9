// Home view: entrance, the settings slide, the switches and the menu buttons.
#include "ui/home_view_controller.h"

#include "engine/storage/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/service_access.h"
#include "progression/coin_manager.h"
#include "progression/daily_reward_manager.h"
#include "progression/preference_keys.h"
#include "progression/saved_level.h"
#include "services/services_manager.h"
#include "services/share_manager.h"
#include "services/sound_manager.h"
#include "services/vibration.h"
#include "ui/loading_manager.h"
#include "ui/view_manager.h"
#include "ui/view_support.h"

namespace Quillmoor {
namespace {
// Runs the main menu: slides and scales it in when shown, parks it off screen when closed, and
// answers its buttons. The entrance moves the panels from wherever they stand, so it relies on
// OnClose having left them outside the view. Switch handlers change a setting and then let
// ShowSwitchFaces read it back, so the faces follow the stored state and not the press. The
// settings slide takes its direction from settingButtonTurn alone. The small setters pass over
// null elements, so an unassigned part is skipped.
void SetX(RectTransform* rect, float x) {
  if (rect) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}
void SetY(RectTransform* rect, float y) {
  if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}
void SetScale(RectTransform* rect, float s) {
  if (rect) rect->SetLocalScale(glm::vec3(s));
}
// Gives null when there is no services manager, so the caller has to test the result.
DailyRewardManager* DailyRewards() {
  ServicesManager* services = ServicesManager::Instance();
  return services ? services->DailyRewardManager() : nullptr;
}
}  // namespace

void HomeViewController::OnShow() {
  if (topPanelTrans) {
    const glm::vec2 p = topPanelTrans->anchoredPosition();
    // Only y is animated and x stays as laid out: after OnClose the top panel starts at 200 and
    // slides to 0.
    MoveElement(topPanelTrans, p, {p.x, 0.0f}, 0.5f);
  }
  if (bottomPanelTrans) {
    const glm::vec2 p = bottomPanelTrans->anchoredPosition();
    MoveElement(bottomPanelTrans, p, {p.x, 0.0f}, 0.75f);
  }
  if (gameNameTrans) ScaleElement(gameNameTrans, {0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f);
  if (playButtonTrans) ScaleElement(playButtonTrans, {0.0f, 0.0f}, {1.0f, 1.0f}, 0.5f);
  // OnClose parks the side buttons out of sight, so the turn must go back to +1. Left at -1, the
  // first press after reopening would flip it to +1 and slide out buttons that are already hidden.
  settingButtonTurn = 1;
  const int level = ReadSavedLevel(PreferenceStore::Instance());
  if (currentLevelText) currentLevelText->SetText("LEVEL: " + IntegerText(level));
  ShowSwitchFaces();
  // Either offer lights the badge: a rewarded ad that is ready, or a daily reward with no time
  // left to wait. The reward is looked up only when no ad is ready.
  bool badge = RewardedAdReady();
  if (!badge) {
    DailyRewardManager* rewards = DailyRewards();
    badge = rewards && rewards->TimeRemainsTillNextReward() == 0;
  }
  SetShown(warningSignTrans, badge);
  // Fills in the coin count now instead of leaving the old text until the next update.
  Update();
}

// Puts the animated parts at the entrance's starting values without animation, then deactivates
// the object. The side buttons are moved out whichever way the settings slide last went.
void HomeViewController::OnClose() {
  SetY(topPanelTrans, kHiddenTopY);
  SetY(bottomPanelTrans, kHiddenBottomY);
  SetScale(gameNameTrans, 0.0f);
  SetScale(playButtonTrans, 0.0f);
  for (RectTransform* left : {shareButtonTrans, soundButtonsTrans, musicButtonsTrans, vibrationButtonsTrans}) {
    SetX(left, kHiddenLeftX);
  }
  for (RectTransform* right : {leaderboardButtonTrans, rateAppButtonTrans, removeAdsButtonTrans}) SetX(right, kHiddenRightX);
  gameObject().SetActive(false);
}

// Reads the total again on each update, so a change of coins shows without the wallet having to
// notify this view.
void HomeViewController::Update() {
  if (const CoinManager* coins = Services::Coins(); coins && totalCoinsText) {
    totalCoinsText->SetText(IntegerText(coins->TotalCoins()));
  }
}

// Shows one face of each on/off pair and hides the other. Without a sound manager both sound flags
// are false, so the sound and music switches show their on faces.
void HomeViewController::ShowSwitchFaces() {
  const SoundManager* sound = Services::Sound();
  const bool soundOff = sound && sound->IsSoundOff();
  const bool musicOff = sound && sound->IsMusicOff();
  SetShown(soundOnButtonTrans, !soundOff);
  SetShown(soundOffButtonTrans, soundOff);
  SetShown(musicOnButtonTrans, !musicOff);
  SetShown(musicOffButtonTrans, musicOff);
  const bool vibrationOff = Vibration::IsOff();
  SetShown(vibrationOnButtonTrans, !vibrationOff);
  SetShown(vibrationOffButtonTrans, vibrationOff);
}

void HomeViewController::OnClickPlayButton() {
  PlayClickSound();
  LoadScene("Ingame", 0.25f);
}

void HomeViewController::OnClickCharacterButton() {
  PlayClickSound();
  LoadScene(kCharacterSceneName, 0.25f);
}

void HomeViewController::OnClickRewardButton() {
  PlayClickSound();
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::DAILY_REWARD_VIEW);
}

void HomeViewController::OnClickLeaderboardButton() {
  PlayClickSound();
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::LEADERBOARD_VIEW);
}

void HomeViewController::OnClickSettingButton() {
  settingButtonTurn *= -1;
  PlayClickSound();
  StartRoutine(CROnClickSettingButton());
}

Routine HomeViewController::CROnClickSettingButton() {
  // Read once, before the first wait, so another press during the slide does not change this run's
  // targets. The first press after OnShow has made the turn -1, which means come in, to x = 0.
  const bool comeIn = settingButtonTurn == -1;
  const float leftX = comeIn ? 0.0f : kHiddenLeftX;
  const float rightX = comeIn ? 0.0f : kHiddenRightX;
  RectTransform* const pairs[4][2] = {{shareButtonTrans, leaderboardButtonTrans},
                                      {soundButtonsTrans, rateAppButtonTrans},
                                      {musicButtonsTrans, removeAdsButtonTrans},
                                      {vibrationButtonsTrans, nullptr}};
  for (int i = 0; i < 4; ++i) {
    // No wait before the first pair, so the moves start at about 0, 0.08, 0.16 and 0.24 s and the
    // last ends near 0.74 s.
    if (i > 0) co_await Seconds{0.08};
    for (int side = 0; side < 2; ++side) {
      RectTransform* rect = pairs[i][side];
      if (!rect) continue;
      // Starting from the present position lets a slide begin midway without a jump to the edge.
      const glm::vec2 p = rect->anchoredPosition();
      MoveElement(rect, p, {side == 0 ? leftX : rightX, p.y}, 0.5f);
    }
  }
}

void HomeViewController::OnClickShareButton() {
  PlayClickSound();
  if (ShareManager* share = Services::Share()) share->OpenShareSheet();
}

void HomeViewController::OnClickSoundButton() {
  PlayClickSound();
  if (SoundManager* sound = Services::Sound()) sound->ToggleSound();
  // Must follow the toggle, since the faces are drawn from the manager's new state.
  ShowSwitchFaces();
}

void HomeViewController::OnClickMusicButton() {
  PlayClickSound();
  if (SoundManager* sound = Services::Sound()) sound->ToggleMusic();
  ShowSwitchFaces();
}

void HomeViewController::OnClickVibrationButton() {
  PlayClickSound();
  Vibration::Toggle();
  ShowSwitchFaces();
  Vibration::Pulse(Vibration::kBreakMs);  // turned on: a taste of it
}

void HomeViewController::OnClickRateAppButton() {
  PlayClickSound();
  if (const ShareManager* share = Services::Share()) OpenUrl(share->AppUrl());
}

void HomeViewController::OnClickRemoveAdsButton() { PlayClickSound(); }

}  // namespace Quillmoor
