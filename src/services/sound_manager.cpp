// SoundManager: switches, one-shots and the four linear music ramps. Relies on AudioSource, the
// preference store and the trace.
#include "services/sound_manager.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"

namespace Quillmoor {

namespace {

// Keeps two audio sources in step with the stored sound and music switches, and fades music with
// routines that rewrite the volume once per frame. Start copies the switches into the mute flags,
// and the toggles change store and flag together. The stop, pause and resume calls only start a
// routine and return, so a stop or pause takes effect after its fade. All ramps write the same
// volume on musicSource, so overlapping ones overwrite each other's values.
void TraceMusic(std::string_view action, const AudioClip* clip, float seconds) {
  if (!Trace::Enabled()) return;
  TraceLine line("music");
  line.Add("action", action);
  if (clip) line.Add("clip", clip->Name());
  line.Add("seconds", seconds).Emit();
}

// The ramp fraction after one more step of scaled time.
float Step(float& elapsed, float duration) {
  elapsed += Time::DeltaTime();
  // With a duration of 2 s and frames of 0.5 s this gives 0.25, 0.5, 0.75 and 1; the clamp holds a
  // late last frame at 1. Callers step only while elapsed is below the duration, which starts from
  // 0, so the divisor is above zero.
  return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

}  // namespace

void SoundManager::Start() {
  PreferenceStore& store = PreferenceStore::Instance();
  if (!store.HasKey(PreferenceKeys::PPK_SOUND)) store.SetInt(PreferenceKeys::PPK_SOUND, 1);
  if (!store.HasKey(PreferenceKeys::PPK_MUSIC)) store.SetInt(PreferenceKeys::PPK_MUSIC, 1);
  if (AudioSource* s = soundSource.Get()) s->SetMute(IsSoundOff());
  if (AudioSource* m = musicSource.Get()) m->SetMute(IsMusicOff());
}

// Only a stored 0 means off; other numbers count as on.
bool SoundManager::IsSoundOff() const { return PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_SOUND, 1) == 0; }

bool SoundManager::IsMusicOff() const { return PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_MUSIC, 1) == 0; }

void SoundManager::PlaySound(const AudioClip* clip) {
  AudioSource* source = soundSource.Get();
  if (!clip || !source) return;
  source->PlayOneShot(*clip);
  if (Trace::Enabled()) TraceLine("sound").Add("action", "one_shot").Add("clip", clip->Name()).Add("muted", source->mute()).Emit();
}

void SoundManager::PlayMusic(const AudioClip* clip, float increaseVolumeTime) {
  // This returns before the clip is set, so switching the music on later lifts the mute but does
  // not start the clip refused here.
  if (IsMusicOff()) return;
  AudioSource* music = musicSource.Get();
  if (!music || !clip) return;
  music->SetClip(clip);
  music->SetLoop(true);
  music->Play();
  TraceMusic("play", clip, increaseVolumeTime);
  StartRoutine(CRIncreaseVolume(increaseVolumeTime));
}

void SoundManager::StopMusic(float decreaseVolumeTime) { StartRoutine(CRDecreaseVolume(decreaseVolumeTime)); }

void SoundManager::PauseMusic(float decreaseVolumeTime) { StartRoutine(CRPauseMusic(decreaseVolumeTime)); }

void SoundManager::ResumeMusic(float increaseVolumeTime) { StartRoutine(CRResumeMusic(increaseVolumeTime)); }

void SoundManager::ToggleSound() {
  // The old state has to be read before the store is written, since IsSoundOff reads that same
  // key.
  const bool turnOn = IsSoundOff();
  PreferenceStore::Instance().SetInt(PreferenceKeys::PPK_SOUND, turnOn ? 1 : 0);
  if (AudioSource* s = soundSource.Get()) s->SetMute(!turnOn);
}

void SoundManager::ToggleMusic() {
  // Only the mute flag follows the switch: a clip that plays goes on, silently.
  const bool turnOn = IsMusicOff();
  PreferenceStore::Instance().SetInt(PreferenceKeys::PPK_MUSIC, turnOn ? 1 : 0);
  if (AudioSource* m = musicSource.Get()) m->SetMute(!turnOn);
}

void SoundManager::SetMusicVolume(float volume) {
  if (AudioSource* m = musicSource.Get()) m->SetVolume(volume);
}

Routine SoundManager::CRIncreaseVolume(float increasingTime) {
  SetMusicVolume(0.0f);
  float elapsed = 0.0f;
  while (elapsed < increasingTime) {
    // Halfway through the ramp this sets 0.3 * 0.5 = 0.15, and the last step reaches 0.3.
    SetMusicVolume(kMusicVolume * Step(elapsed, increasingTime));
    co_await NextFrame{};
  }
}

Routine SoundManager::CRResumeMusic(float increasingTime) {
  // This raw pointer is used only before the first wait. Later frames go through SetMusicVolume,
  // which looks the source up again in case it has gone.
  AudioSource* music = musicSource.Get();
  if (music) music->UnPause();
  TraceMusic("resume", music ? music->clip() : nullptr, increasingTime);
  SetMusicVolume(0.0f);
  float elapsed = 0.0f;
  while (elapsed < increasingTime) {
    SetMusicVolume(kMusicVolume * Step(elapsed, increasingTime));
    co_await NextFrame{};
  }
}

Routine SoundManager::CRDecreaseVolume(float decreasingTime) {
  // Fading from the present volume avoids a jump when another ramp is unfinished. From 0.3 over 2
  // s, the volume after 0.5 s is 0.3 * 0.75 = 0.225.
  const float start = musicSource ? musicSource->volume() : 0.0f;
  float elapsed = 0.0f;
  while (elapsed < decreasingTime) {
    SetMusicVolume(start * (1.0f - Step(elapsed, decreasingTime)));
    co_await NextFrame{};
  }
  if (AudioSource* music = musicSource.Get()) {
    music->Stop();
    TraceMusic("stop", music->clip(), decreasingTime);
  }
}

Routine SoundManager::CRPauseMusic(float decreasingTime) {
  const float start = musicSource ? musicSource->volume() : 0.0f;
  float elapsed = 0.0f;
  while (elapsed < decreasingTime) {
    SetMusicVolume(start * (1.0f - Step(elapsed, decreasingTime)));
    co_await NextFrame{};
  }
  if (AudioSource* music = musicSource.Get()) {
    music->Pause();
    // The volume returns only after the pause, so the restored level is not heard. It is the level
    // at the start of this fade, which may be below kMusicVolume if a ramp was still running.
    music->SetVolume(start);
    TraceMusic("pause", music->clip(), decreasingTime);
  }
}

}  // namespace Quillmoor
