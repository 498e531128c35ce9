// IngameManager: the in-game state machine, the countdown, the revive flow and the end of an
// attempt. The level build at start-up lives in level_generation.cpp.
#include "gameplay/ingame_manager.h"

#include <algorithm>

#include "engine/core/frame_stats.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/storage/preference_store.h"
#include "gameplay/ingame_views.h"
#include "gameplay/player_controller.h"
#include "gameplay/service_access.h"
#include "platform/device/device_feedback.h"
#include "progression/preference_keys.h"
#include "progression/saved_level.h"
#include "services/leaderboard_manager.h"
#include "services/sound_manager.h"

namespace Quillmoor {
namespace {

constexpr float kMusicRampTime = 0.5f;
// Frames of the end screen a level_end frame report waits for (about 1.5 s).
constexpr int kFrameStatsAfterEnd = 90;

void PlayEffect(const AudioClip* (SoundManager::*clip)() const) {
  if (SoundManager* sound = Services::Sound()) sound->PlaySound((sound->*clip)());
}

template <class Make>
void StartOnSound(Make make) {
  if (SoundManager* sound = Services::Sound()) sound->StartRoutine(make(*sound));
}

}  // namespace

void IngameManager::Awake() { Registration::Claim(this); }

void IngameManager::OnDestroy() {
  KeepScreenOn(false);  // leaving play, however it ends
  Registration::Release(this);
}

void IngameManager::Start() { BuildLevel(); }

float IngameManager::BottomPoleYAxis() const {
  return bottomPoleMesh ? bottomPoleMesh->transform().position().y : 0.0f;
}

int IngameManager::TotalRings() const {
  int n = 0;
  for (const StackBlockParams& b : listStackBlockParams_) n += b.StackAmount;
  return n;
}

float IngameManager::TowerProgress() const {
  if (ingameState_ == IngameState::Ingame_CompleteLevel) return 1.0f;
  const PlayerController* ball = PlayerController::Instance();
  const int total = TotalRings();
  if (!ball || total <= 0) return 0.0f;
  return std::clamp(static_cast<float>(ball->RingsBroken()) / static_cast<float>(total), 0.0f, 1.0f);
}

void IngameManager::SetIngameState(Quillmoor::IngameState state) {
  if (state == ingameState_) return;
  ingameState_ = state;
  if (Trace::Enabled()) {
    TraceLine("ingame_state").Add("value", ToString(state)).Add("level", currentLevel_).Add("time_left", currentTime_).Emit();
  }
  IngameStateChanged.Invoke(state);
  // A phone's screen stays on while the ball is in play (a revive offer counts as play).
  KeepScreenOn(state == IngameState::Ingame_Playing || state == IngameState::Ingame_Revive);
  // The report takes in the end screen's entrance and the saving that follow.
  if (state == IngameState::Ingame_GameOver || state == IngameState::Ingame_CompleteLevel) {
    FrameStats::ReportAfter("level_end", currentLevel_, kFrameStatsAfterEnd);
  }
}

void IngameManager::StartGame() {
  SetIngameState(IngameState::Ingame_Playing);
  if (isRevived_) {
    StartRoutine(CRShowViewWithDelay(ViewType::INGAME_VIEW, 0.0f));
    StartOnSound([](SoundManager& s) { return s.CRResumeMusic(kMusicRampTime); });
  } else if (SoundManager* sound = Services::Sound()) {
    const AudioClip* clip = LookUpMusic(backgroundMusic_);
    if (clip || !PrepareMusic(backgroundMusic_)) {
      sound->PlayMusic(clip, kMusicRampTime);
    } else {
      StartRoutine(CRPlayMusicWhenReady());
    }
    // So that the next level normally finds its loop built.
    PrepareMusic(MusicForLevel(testingLevel != 0 ? testingLevel : LevelAfter(currentLevel_)));
  }
  StartRoutine(CRCountdownTime());
}

Routine IngameManager::CRPlayMusicWhenReady() {
  const AudioClip* clip = nullptr;
  while (!(clip = LookUpMusic(backgroundMusic_))) {
    if (!PrepareMusic(backgroundMusic_)) co_return;
    co_await NextFrame{};
  }
  // A level that ended (or stopped for the revive offer) before its loop came stays silent.
  if (ingameState_ != IngameState::Ingame_Playing) co_return;
  if (SoundManager* sound = Services::Sound()) sound->PlayMusic(clip, kMusicRampTime);
}

MusicClipRef IngameManager::MusicForLevel(int level) const {
  for (const LevelConfiguration& c : listLevelConfiguration) {
    if (c.MinLevel() <= level && level < c.MaxLevel()) return c.BackgroundMusicClip();
  }
  return MusicClipRef{};
}

void IngameManager::Revive() {
  SetIngameState(IngameState::Ingame_Revive);
  StartRoutine(CRShowViewWithDelay(ViewType::REVIVE_VIEW, 1.0f));
  StartOnSound([](SoundManager& s) { return s.CRPauseMusic(kMusicRampTime); });
}

void IngameManager::GameOver() {
  // Game over is final: a late call (a second timer end, an ad closing after the offer ran out)
  // must not end the attempt twice.
  if (ingameState_ != IngameState::Ingame_Playing && ingameState_ != IngameState::Ingame_Revive) return;
  EndAsLost(0.25f);
}

void IngameManager::EndAsLost(float endViewDelay) {
  SetIngameState(IngameState::Ingame_GameOver);
  StartRoutine(CRShowViewWithDelay(ViewType::ENDGAME_VIEW, endViewDelay));
  StartOnSound([](SoundManager& s) { return s.CRDecreaseVolume(kMusicRampTime); });
  PlayEffect(&SoundManager::LevelFailed);
}

void IngameManager::HandlePlayerDied() {
  if (!isRevived_ && RewardedAdReady()) {
    Revive();
    return;
  }
  if (ingameState_ != IngameState::Ingame_Playing && ingameState_ != IngameState::Ingame_Revive) return;
  EndAsLost(1.0f);
}

void IngameManager::CompletedLevel() {
  // Game over is final: a ball still rolling home after it must not turn the level into a win.
  if (ingameState_ != IngameState::Ingame_Playing) return;
  SetIngameState(IngameState::Ingame_CompleteLevel);
  StartRoutine(CRShowViewWithDelay(ViewType::ENDGAME_VIEW, 1.0f));
  StartOnSound([](SoundManager& s) { return s.CRDecreaseVolume(kMusicRampTime); });
  PlayEffect(&SoundManager::LevelCompleted);
  if (confettiEffectsTrans) confettiEffectsTrans->gameObject().SetActive(true);
  for (ParticleSystem* p : confettiEffects) {
    if (p) p->Play();
  }
  if (testingLevel != 0) return;
  PreferenceStore& prefs = PreferenceStore::Instance();
  // The level just played, not the stored value: a stored 0 or -5 was played as level 1 and saves 2.
  prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, LevelAfter(currentLevel_, HighestServedLevel(listLevelConfiguration)));
  if (!prefs.GetString(PreferenceKeys::PPK_SAVED_USER_NAME, "").empty()) {
    if (LeaderboardManager* board = Services::Leaderboard()) board->SetPlayerLeaderboardData();
  }
}

void IngameManager::SetContinueGame() {
  // Only an open revive offer can be accepted, and only once: a payout arriving after game over
  // (or a second one) must not restart play.
  if (ingameState_ != IngameState::Ingame_Revive || isRevived_) return;
  isRevived_ = true;
  Invoke([this] { StartGame(); }, 0.05);
}

Routine IngameManager::CRShowViewWithDelay(ViewType viewType, float delay) {
  co_await Seconds{delay};
  IngameViews::ShowView(viewType);
}

Routine IngameManager::CRCountdownTime() {
  currentTime_ = totalTimeToComplete_;
  timeRanOut_ = false;
  while (currentTime_ > 0.0f && ingameState_ == IngameState::Ingame_Playing) {
    const float before = currentTime_;
    currentTime_ -= Time::DeltaTime();
    // A tick as each of the last seconds begins (5, 4, ... 1 left).
    for (int s = kWarningSeconds; s >= 1; --s) {
      if (before > static_cast<float>(s) && currentTime_ <= static_cast<float>(s)) {
        PlayEffect(&SoundManager::CountdownTick);
        if (Trace::Enabled()) TraceLine("countdown_tick").Add("seconds", s).Emit();
      }
    }
    co_await NextFrame{};
    IngameViews::TimeSlider(currentTime_, totalTimeToComplete_);
  }
  if (ingameState_ != IngameState::Ingame_Playing) co_return;
  // Said in the frame the ball is lost, so the loss reads as the clock's, not a fall.
  timeRanOut_ = true;
  PlayEffect(&SoundManager::TimesUp);
  if (Trace::Enabled()) TraceLine("times_up").Add("level", currentLevel_).Emit();
  if (PlayerController* ball = PlayerController::Instance()) ball->PlayerDied();
  if (isRevived_ || !RewardedAdReady()) {
    GameOver();
  } else {
    Revive();
  }
}

}  // namespace Quillmoor
