// PlayFeedbackView: reading play each frame and showing it.
#include "ui/play_feedback_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"

namespace Quillmoor {
namespace {

// Reads the in-game manager and the player once a frame and hands their values to ShowCombo,
// ShowTint and ShowWarning, which write them to the designer's elements. The last combo, its pop
// and the warning flag stay between frames, so a change can be told from a repeat, and
// ResetForPlay puts them and the elements back together. An element left null is skipped.
void Show(Component* c, bool shown) {
  if (c && c->gameObject().activeSelf() != shown) c->gameObject().SetActive(shown);
}

void Scale(Component* c, float s) {
  if (!c) return;
  if (auto* rect = c->GetComponent<RectTransform>()) rect->SetLocalScale(glm::vec3(s, s, 1.0f));
}

}  // namespace

void PlayFeedbackView::OnEnable() { ResetForPlay(); }

void PlayFeedbackView::ResetForPlay() {
  shownCombo_ = 0;
  comboPop_ = 0.0f;
  warning_ = false;
  Show(comboText, false);
  Show(immortalTint, false);
  Show(timesUpText, false);
  if (timeRing) timeRing->SetColor(timeColor);
  if (timeText) timeText->SetColor(glm::vec4(1.0f));
  Scale(timeText, 1.0f);
}

void PlayFeedbackView::LateUpdate() {
  const float dt = Time::DeltaTime();
  clock_ += dt;
  const IngameManager* game = IngameManager::Instance();
  const PlayerController* ball = PlayerController::Instance();
  if (!game || !ball) return;
  const bool playing = game->IngameState() == IngameState::Ingame_Playing;
  const bool living = ball->PlayerState() == PlayerState::Player_Living;
  // A player who is not living counts as combo 0, so the number goes away by the same path as a
  // combo that ended.
  ShowCombo(living ? ball->ComboCount() : 0, dt);
  if (progressSlider) progressSlider->SetFillAmount(game->TowerProgress());
  ShowTint(ball->IsImmortalMode() && living, ball->ImmortalTimeLeft());
  ShowWarning(game->CurrentTime(), playing && living);
  // The text's own active state is the latch: once it is up this block is skipped, so the trace
  // line goes out once per showing. ResetForPlay takes it down again.
  if (game->TimeRanOut() && !(timesUpText && timesUpText->gameObject().activeSelf())) {
    Show(timesUpText, true);
    if (Trace::Enabled() && timesUpText) TraceLine("hud_text").Add("text", timesUpText->text()).Emit();
  }
}

void PlayFeedbackView::ShowCombo(int combo, float dt) {
  if (combo != shownCombo_) {
    // Only a rise pops. A drop just lowers shownCombo_, so the next climb counts as a rise again.
    if (combo > shownCombo_ && combo >= comboFrom) {
      comboPop_ = 1.0f;
      if (comboText) comboText->SetText("x" + std::to_string(combo));
      if (Trace::Enabled()) TraceLine("hud_combo").Add("combo", combo).Emit();
    }
    shownCombo_ = combo;
  }
  Show(comboText, shownCombo_ >= comboFrom);
  // Each new break makes the number jump and settle.
  comboPop_ = std::max(0.0f, comboPop_ - dt * 6.0f);
  // The square makes the jump fall fast and settle softly. At 60 frames a second a new pop of 1 is
  // already down to 0.9 here, giving scale 1.36; at 0.5 it is 1.11.
  Scale(comboText, 1.0f + 0.45f * comboPop_ * comboPop_);
}

void PlayFeedbackView::ShowWarning(float timeLeft, bool playing) {
  const bool warn = playing && timeLeft <= static_cast<float>(IngameManager::kWarningSeconds);
  // Must come before warning_ is overwritten, so that the trace marks the switch and not each
  // frame.
  if (warn != warning_ && Trace::Enabled()) TraceLine("hud_time_warning").Add("on", warn).Add("left", timeLeft).Emit();
  warning_ = warn;
  if (!warn) {
    if (timeRing) timeRing->SetColor(timeColor);
    if (timeText) timeText->SetColor(glm::vec4(1.0f));
    Scale(timeText, 1.0f);
    return;
  }
  // A beat per second, peaking as each second begins (where the tick sounds).
  const float phase = timeLeft - std::floor(timeLeft);
  // The cube keeps the beat short: 3.9 s left gives phase 0.9 and beat 0.73, while 3.5 s gives
  // only 0.125.
  const float beat = std::pow(phase, 3.0f);
  const glm::vec4 c = glm::mix(warningColor, glm::vec4(1.0f, 0.85f, 0.3f, 1.0f), 0.35f * beat);
  if (timeRing) timeRing->SetColor(c);
  if (timeText) timeText->SetColor(glm::mix(glm::vec4(1.0f), warningColor, 0.5f + 0.5f * beat));
  Scale(timeText, 1.0f + 0.35f * beat);
}

void PlayFeedbackView::ShowTint(bool immortal, float left) {
  Show(immortalTint, immortal);
  if (!immortal || !immortalTint) return;
  // A copy, so the blink's alpha factor never builds up in tintColor. The default alpha 0.16
  // alternates between 0.04 and 0.256, eight times a second.
  glm::vec4 c = tintColor;
  // Its last half second blinks: the power is about to go.
  if (left <= PlayerController::kImmortalWarningTime) c.a *= std::fmod(clock_ * 8.0f, 1.0f) < 0.5f ? 0.25f : 1.6f;
  immortalTint->SetColor(c);
}

}  // namespace Quillmoor
