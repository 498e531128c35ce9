// Revive offer: fade-in, the two countdown routines and the button pulse.
#include "ui/revive_view_controller.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/service_access.h"
#include "services/ad_manager.h"
#include "services/sound_manager.h"
#include "ui/view_support.h"

namespace Quillmoor {

// Runs the revive offer as three routines side by side: OnShow starts the button's pulse, the
// gauge and the seconds text. The gauge routine is the one that ends the attempt, through
// GameOver, as the close button also does; the text routine only shows and ticks. Both take their
// length from here and wait the same delay, which keeps gauge and number in step, with 5 seconds
// standing in when there is no in-game manager.
float ReviveViewController::ReviveWaitTime() const {
  const IngameManager* game = IngameManager::Instance();
  return game ? game->ReviveWaitTime() : 5.0f;
}

void ReviveViewController::OnShow() {
  if (fadeGroup) FadeInGroup(fadeGroup, 1.0f, 0.0f);
  StartRoutine(CRScaleReviveButton());
  StartRoutine(CRFillOutReviveSlider(kOfferDelay));
  StartRoutine(CRCountDownText(kOfferDelay));
}

void ReviveViewController::OnClose() {
  if (fadeGroup) fadeGroup->SetAlpha(0.0f);
  // The gauge is not written during the offer's opening delay, so filling it here is what lets the
  // next offer begin full.
  if (reviveSlider) reviveSlider->SetFillAmount(1.0f);
  if (reviveButtonTrans) reviveButtonTrans->SetLocalScale(glm::vec3(1.0f));
  gameObject().SetActive(false);
}

void ReviveViewController::OnClickReviveButton() {
  PlayClickSound();
  if (AdManager* ads = Services::Ads()) ads->ShowRewardedAd(RewardedAdTarget::REVIVE_PLAYER);
}

void ReviveViewController::OnClickCloseButton() {
  PlayClickSound();
  if (IngameManager* game = IngameManager::Instance()) game->GameOver();
}

Routine ReviveViewController::CRFillOutReviveSlider(float delay) {
  if (countDownText) countDownText->SetText(ShortestNumberText(ReviveWaitTime()));
  co_await Seconds{delay};
  const float wait = ReviveWaitTime();
  float elapsed = 0.0f;
  // A wait of 0 skips the loop, so the division never sees it. With a wait of 5, 2 s elapsed
  // leaves the gauge at 0.6; the clamp makes the last, overshooting frame end at exactly 0.
  while (elapsed < wait) {
    elapsed += Time::DeltaTime();
    if (reviveSlider) reviveSlider->SetFillAmount(1.0f - std::clamp(elapsed / wait, 0.0f, 1.0f));
    co_await NextFrame{};
  }
  if (IngameManager* game = IngameManager::Instance()) game->GameOver();
}

Routine ReviveViewController::CRCountDownText(float delay) {
  float remaining = ReviveWaitTime();
  if (countDownText) countDownText->SetText(ShortestNumberText(remaining));
  co_await Seconds{delay};
  // A tick for each second the offer still has, so it is heard as running out.
  TickSecond(remaining);
  // From 5 the text goes 5, 4, 3, 2, 1, 0 with five ticks, none at 0. A wait of 2.5 shows 2.5,
  // 1.5, 0.5 and -0.5, with three ticks.
  while (remaining > 0.0f) {
    remaining -= 1.0f;
    co_await Seconds{1.0};
    if (countDownText) countDownText->SetText(ShortestNumberText(remaining));
    if (remaining > 0.0f) TickSecond(remaining);
  }
}

void ReviveViewController::TickSecond(float remaining) {
  if (SoundManager* sound = Services::Sound()) sound->PlaySound(sound->CountdownTick());
  if (Trace::Enabled()) TraceLine("revive_tick").Add("seconds", remaining).Emit();
}

Routine ReviveViewController::CRScaleReviveButton() {
  const glm::vec3 start(0.8f), end(1.0f);
  constexpr float kTime = 0.25f;
  // The loop below uses the transform without further checks, so a missing one ends the routine
  // here.
  if (!reviveButtonTrans) co_return;
  reviveButtonTrans->SetLocalScale(start);
  // Looked at once per full pulse, not per frame. The clamp lands each leg exactly on its target,
  // which is where the next leg starts.
  while (gameObject().activeInHierarchy()) {
    for (int leg = 0; leg < 2; ++leg) {
      const glm::vec3 from = leg == 0 ? start : end;
      const glm::vec3 to = leg == 0 ? end : start;
      float elapsed = 0.0f;
      while (elapsed < kTime) {
        elapsed += Time::DeltaTime();
        reviveButtonTrans->SetLocalScale(from + (to - from) * std::clamp(elapsed / kTime, 0.0f, 1.0f));
        co_await NextFrame{};
      }
    }
  }
}

}  // namespace Quillmoor
