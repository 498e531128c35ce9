// PlayerController: the per-frame update in its exact order, death, revive, completion and the
// immortal-mode countdown.
#include "gameplay/player_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/ingame_views.h"
#include "gameplay/service_access.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "scene/camera_controller.h"
#include "scene/effect_manager.h"
#include "scene/pool_manager.h"
#include "services/sound_manager.h"
#include "services/vibration.h"

namespace Quillmoor {
namespace {

// Drives the ball from one vertical velocity that gravity pulls down and a bounce resets upwards.
// While the state is Living, Update moves the ball with the last frame's velocity, then smashes or
// bounces depending on the pointer. In-game state events switch the ball to living or completed,
// and routines handle the revive placement, the bouncing after completion and the immortal timer.
// Held frames can raise the smash counter, and released frames drain it.
void Play(const AudioClip* (SoundManager::*clip)() const) {
  if (SoundManager* sound = Services::Sound()) sound->PlaySound((sound->*clip)());
}

}  // namespace

void PlayerController::Awake() { Registration::Claim(this); }

void PlayerController::OnDestroy() { Registration::Release(this); }

void PlayerController::OnEnable() {
  // The handler captures this, so OnDisable has to take it back with the stored token; while
  // disabled the ball hears no state change.
  ingameStateToken_ = IngameManager::IngameStateChanged.Subscribe([this](IngameState s) { OnIngameStateChanged(s); });
}

void PlayerController::OnDisable() {
  IngameManager::IngameStateChanged.Unsubscribe(ingameStateToken_);
  ingameStateToken_ = {};
}

void PlayerController::Start() {
  SetPlayerState(PlayerState::Player_Prepare);
  if (flamesEffects) flamesEffects->gameObject().SetActive(false);
  TakeSelectedLook();
}

void PlayerController::SetPlayerState(Quillmoor::PlayerState state) {
  if (state == playerState_) return;
  playerState_ = state;
  if (Trace::Enabled()) {
    TraceLine("player_state").Add("value", ToString(state)).Add("y", transform().position().y).Emit();
  }
  PlayerStateChanged.Invoke(state);
}

float PlayerController::BottomY() const {
  const float half = meshRenderer ? meshRenderer->bounds().size().y * 0.5f : 0.0f;
  return transform().position().y - half;
}

bool PlayerController::FinishTestPasses() const {
  const IngameManager* game = IngameManager::Instance();
  return game && BottomY() - game->BottomPoleYAxis() <= 0.1f;
}

// There is no lower limit, so a ball that passed the top within one frame still lands: at -40 and
// a frame of 0.02 it drops about 0.8, far more than the 0.1 tolerance.
bool PlayerController::LandingTestPasses(const StackController& ring) const { return BottomY() - ring.GetTopYAxis() <= 0.1f; }

void PlayerController::Move(float dt) {
  glm::vec3 p = transform().position();
  // currentJumpVel_ is still the last frame's value here, and the second term adds this frame's
  // gravity. At 20 with gravity -40 and dt 0.02, y gains 0.4 - 0.008 = 0.392.
  p.y += currentJumpVel_ * dt + 0.5f * fallDownVelocity * dt * dt;
  transform().SetPosition(p);
}

void PlayerController::Squash(float dt) {
  glm::vec3 s = transform().localScale();
  // A rising ball widens and a falling or still one narrows, by 2 * 0.02 = 0.04 in a 0.02 frame at
  // the default speed; only x changes.
  const float dir = currentJumpVel_ > 0.0f ? 1.0f : -1.0f;
  s.x = std::clamp(s.x + dir * playerScaleSpeed * dt, minPlayerScale, maxPlayerScale);
  transform().SetLocalScale(s);
}

void PlayerController::Update() {
  if (playerState_ != PlayerState::Player_Living) return;
  const float dt = Time::DeltaTime();
  Move(dt);
  const bool held = Input::GetPointer();
  if (held && !wasHeld_) comboCount_ = 0;  // a new press starts a new combo
  wasHeld_ = held;
  if (held) {
    UpdateSmash(dt);
  } else {
    UpdateBounce(dt);
    Decay(dt);
  }
}

void PlayerController::UpdateSmash(float dt) {
  const float g = fallDownVelocity, u = jumpUpVelocity;
  // fallDownVelocity is both the acceleration and the lower limit of the velocity. Held, a 0.02
  // frame takes off 4, so a ball rising at 20 reaches -40 in 15 frames; released it would need 75.
  currentJumpVel_ = std::clamp(currentJumpVel_ + kHeldFallFactor * g * dt, g, u);
  Squash(dt);
  closestStackControl_ = PoolManager::Instance() ? PoolManager::Instance()->GetClosestStack() : nullptr;
  if (!closestStackControl_) {
    if (FinishTestPasses()) {
      // FinishTestPasses is false without an IngameManager, so the call below can't meet null. The
      // upward velocity is set first because the routine that follows completion starts by moving
      // with it.
      currentJumpVel_ = u;
      IngameManager::Instance()->CompletedLevel();
    }
    return;
  }
  StackController& ring = *closestStackControl_;
  if (!LandingTestPasses(ring)) return;

  // Immortal mode doesn't look at the segment, so deadly ones break too. It also returns before
  // the counter below, which stays at the 0 it was given when the mode began.
  if (isImmortalMode_) {
    if (EffectManager* effects = EffectManager::Instance()) effects->CreateFadingStackEffect(ring.transform().position());
    Play(&SoundManager::ImmortalBreakStack);
    Vibration::Pulse(Vibration::kBreakMs);
    targetY_ = ring.GetTopYAxis();
    if (Trace::Enabled()) TraceLine("smash").Add("y", targetY_).Add("immortal", true).Add("count", stackBreakCount_).Emit();
    ring.ShatterAllParts();
    closestStackControl_ = nullptr;
    CountBreak();
    return;
  }

  StackPartController* part = ring.GetClosestStackPart();
  if (part && part->IsDeadlyPart()) {
    if (Trace::Enabled()) TraceLine("smash").Add("y", ring.GetTopYAxis()).Add("deadly", true).Add("count", stackBreakCount_ + 1).Emit();
    PlayerDied();
    if (IngameManager* game = IngameManager::Instance()) game->HandlePlayerDied();
  } else {
    Play(&SoundManager::NormalBreakStack);
    Vibration::Pulse(Vibration::kBreakMs);
    targetY_ = ring.GetTopYAxis();
    if (Trace::Enabled()) TraceLine("smash").Add("y", targetY_).Add("immortal", false).Add("count", stackBreakCount_ + 1).Emit();
    ring.ShatterAllParts();
    closestStackControl_ = nullptr;
    CountBreak();
  }
  stackBreakCount_ += 1;
  IngameViews::ImmortalSlider(stackBreakCount_, playerParams_.StackBreakToActiveImmortalMode);
  // With a threshold of 6, the break that brings the count to 6 fills the gauge and then clears
  // the count, so Decay has nothing to drain while the routine drives the gauge.
  if (stackBreakCount_ >= playerParams_.StackBreakToActiveImmortalMode) {
    isImmortalMode_ = true;
    stackBreakCount_ = 0;
    if (flamesEffects) {
      flamesEffects->gameObject().SetActive(true);
      flamesEffects->Play();
    }
    SetGlow(true);
    Play(&SoundManager::ImmortalStart);
    StartRoutine(CRCountdownImmortalMode());
  }
}

// Called for both kinds of smash but not for a deadly hit. A new press clears comboCount_ and
// leaves ringsBroken_ as it is.
void PlayerController::CountBreak() {
  ++comboCount_;
  ++ringsBroken_;
  if (cameraController) cameraController->Punch();
}

void PlayerController::SetGlow(bool on) {
  if (meshRenderer) meshRenderer->tint = on ? kImmortalGlow : glm::vec4(1.0f);
}

void PlayerController::UpdateBounce(float dt) {
  const float g = fallDownVelocity, u = jumpUpVelocity;
  currentJumpVel_ = std::clamp(currentJumpVel_ + g * dt, g, u);
  Squash(dt);
  // A rising ball skips the landing test. Just after a bounce it may still be within 0.1 of the
  // ring top, or below it, and would otherwise bounce again.
  if (!(currentJumpVel_ < 0.0f)) return;
  closestStackControl_ = PoolManager::Instance() ? PoolManager::Instance()->GetClosestStack() : nullptr;
  if (!closestStackControl_) {
    if (FinishTestPasses()) {
      currentJumpVel_ = u;
      IngameManager::Instance()->CompletedLevel();
    }
    return;
  }
  StackController& ring = *closestStackControl_;
  if (!LandingTestPasses(ring)) return;
  const glm::vec3 p = transform().position();
  const float top = ring.GetTopYAxis();
  if (EffectManager* effects = EffectManager::Instance()) effects->CreateSplashEffect({p.x, top, p.z}, &ring.transform());
  Play(&SoundManager::PlayerJump);
  currentJumpVel_ = u;
  targetY_ = top;
  if (Trace::Enabled()) TraceLine("bounce").Add("y", top).Emit();
}

void PlayerController::Decay(float dt) {
  if (stackBreakCount_ < 1) return;
  // countdownTime_ starts at 0, so the first release takes one off at once and the rest follow
  // every 0.5 seconds: a count of 3 becomes 2 immediately, 1 after half a second and 0 after a
  // full one. Time left over carries into the next release.
  countdownTime_ -= dt;
  if (countdownTime_ <= 0.0f) {
    countdownTime_ = 0.5f;
    stackBreakCount_ -= 1;
    IngameViews::ImmortalSlider(stackBreakCount_, playerParams_.StackBreakToActiveImmortalMode);
  }
}

void PlayerController::PlayerDied() {
  SetPlayerState(PlayerState::Player_Died);
  Play(&SoundManager::PlayerExploded);
  Vibration::Pulse(Vibration::kDeathMs);
  StartScreenshot();
  if (cameraController) cameraController->Shake();
  // Only the renderer is switched off, so the component stays subscribed and can still hear the
  // Playing state that brings it back.
  if (meshRenderer) meshRenderer->SetEnabled(false);
  if (EffectManager* effects = EffectManager::Instance()) effects->CreatePlayerExplodedEffect(transform().position());
}

void PlayerController::OnIngameStateChanged(IngameState state) {
  if (state == IngameState::Ingame_Playing) {
    PlayerLiving();
  } else if (state == IngameState::Ingame_CompleteLevel) {
    PlayerCompletedLevel();
  }
}

void PlayerController::PlayerLiving() {
  SetPlayerState(PlayerState::Player_Living);
  const IngameManager* game = IngameManager::Instance();
  // Playing arrives after a revive as well as at the first start, so IsRevived must already be
  // true when the event fires, or the ball stays hidden where it died.
  if (game && game->IsRevived()) {
    StartRoutine(CRHandleActionsAfterRevived());
  } else {
    IngameViews::ImmortalSlider(0, playerParams_.StackBreakToActiveImmortalMode);
  }
}

Routine PlayerController::CRHandleActionsAfterRevived() {
  stackBreakCount_ = 0;
  currentJumpVel_ = jumpUpVelocity;
  glm::vec3 p = transform().position();
  const StackController* top = PoolManager::Instance() ? PoolManager::Instance()->GetClosestStack() : nullptr;
  if (top) {
    p.y = top->GetTopYAxis() + 2.0f;
  } else if (const IngameManager* game = IngameManager::Instance()) {
    // No ring left to stand on (the time ran out after the last smash): come back above the
    // platform instead of reading a ring that is not there.
    p.y = game->BottomPoleYAxis() + 2.0f;
  }
  transform().SetPosition(p);
  if (meshRenderer) meshRenderer->SetEnabled(true);
  co_return;
}

void PlayerController::PlayerCompletedLevel() {
  SetPlayerState(PlayerState::Player_CompletedLevel);
  StartRoutine(CRHandleActionsAfterCompletedLevel());
  StartScreenshot();
}

Routine PlayerController::CRHandleActionsAfterCompletedLevel() {
  // Update returns early in this state, so the loop does its own move, gravity and squash steps
  // and bounces off the platform until the object goes inactive.
  while (gameObject().activeInHierarchy()) {
    const float dt = Time::DeltaTime();
    Move(dt);
    currentJumpVel_ = std::clamp(currentJumpVel_ + fallDownVelocity * dt, fallDownVelocity, jumpUpVelocity);
    Squash(dt);
    if (FinishTestPasses()) currentJumpVel_ = jumpUpVelocity;
    co_await NextFrame{};
  }
}

Routine PlayerController::CRCountdownImmortalMode() {
  immortalTimeLeft_ = playerParams_.ImmortalModeActiveTime;
  bool announced = false;
  while (immortalTimeLeft_ > 0.0f) {
    immortalTimeLeft_ -= Time::DeltaTime();
    // The gauge takes the share of time left: with 4 seconds in total it reads 0.75 after one. The
    // time runs down whether or not the pointer is held.
    IngameViews::ImmortalSlider(immortalTimeLeft_ / playerParams_.ImmortalModeActiveTime);
    // The flag keeps the warning to one sound. A long frame that jumps from 0.6 past 0 skips it,
    // since some time must still be left.
    if (!announced && immortalTimeLeft_ <= kImmortalWarningTime && immortalTimeLeft_ > 0.0f) {
      // The player should not be caught holding onto a deadly ring when it ends.
      announced = true;
      Play(&SoundManager::ImmortalEnding);
      if (Trace::Enabled()) TraceLine("immortal_ending").Add("left", immortalTimeLeft_).Emit();
    }
    co_await NextFrame{};
  }
  isImmortalMode_ = false;
  SetGlow(false);
  if (flamesEffects) flamesEffects->gameObject().SetActive(false);
}

}  // namespace Quillmoor
