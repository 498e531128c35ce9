// SoundManager: the game's sound effects and background music, and the player's two switches (sound,
// music) in the preference store. Effects play as overlapping one-shots on soundSource; the level's
// music loops on musicSource with linear volume ramps run as routines on this service, so a fade asked
// for by one scene finishes in the next. Relies on the engine's AudioSource and the preference store.
#pragma once

#include "engine/core/component.h"
#include "engine/core/weak.h"

namespace Quillmoor {

class AudioClip;
class AudioSource;

class SoundManager : public Component {
 public:
  // Full music volume on the source's 0..1 scale.
  static constexpr float kMusicVolume = 0.3f;

  // Designer data: the two sources and the clips (clips outlive the service; null plays nothing).
  Weak<AudioSource> soundSource;
  Weak<AudioSource> musicSource;
  const AudioClip* button = nullptr;
  const AudioClip* playerJump = nullptr;
  const AudioClip* normalBreakStack = nullptr;
  const AudioClip* immortalBreakStack = nullptr;
  const AudioClip* collectCoinItem = nullptr;
  const AudioClip* playerExploded = nullptr;
  const AudioClip* levelCompleted = nullptr;
  const AudioClip* levelFailed = nullptr;
  const AudioClip* rewarded = nullptr;
  const AudioClip* tick = nullptr;
  const AudioClip* unlock = nullptr;
  // Feedback in play: the countdown's last seconds and the revive offer's, the time running out,
  // immortal mode coming on and about to end.
  const AudioClip* countdownTick = nullptr;
  const AudioClip* timesUp = nullptr;
  const AudioClip* immortalStart = nullptr;
  const AudioClip* immortalEnding = nullptr;

  const AudioClip* Button() const { return button; }
  const AudioClip* PlayerJump() const { return playerJump; }
  const AudioClip* NormalBreakStack() const { return normalBreakStack; }
  const AudioClip* ImmortalBreakStack() const { return immortalBreakStack; }
  const AudioClip* CollectCoinItem() const { return collectCoinItem; }
  const AudioClip* PlayerExploded() const { return playerExploded; }
  const AudioClip* LevelCompleted() const { return levelCompleted; }
  const AudioClip* LevelFailed() const { return levelFailed; }
  const AudioClip* Rewarded() const { return rewarded; }
  const AudioClip* Tick() const { return tick; }
  const AudioClip* Unlock() const { return unlock; }
  const AudioClip* CountdownTick() const { return countdownTick; }
  const AudioClip* TimesUp() const { return timesUp; }
  const AudioClip* ImmortalStart() const { return immortalStart; }
  const AudioClip* ImmortalEnding() const { return immortalEnding; }

  // The switches, read from the store on every call (a missing key counts as on).
  bool IsSoundOff() const;
  bool IsMusicOff() const;

  // One-shot on the effects source, over whatever plays there; a switched-off source is muted, so
  // this does not look at the switch.
  void PlaySound(const AudioClip* clip);
  // Does nothing while the music is off; otherwise loops `clip` from its start and fades it in.
  void PlayMusic(const AudioClip* clip, float increaseVolumeTime);
  void StopMusic(float decreaseVolumeTime);   // fade out, then stop (position back to the start)
  void PauseMusic(float decreaseVolumeTime);  // fade out, then pause and restore the volume
  void ResumeMusic(float increaseVolumeTime);  // unpause and fade in from 0
  // Flip a switch: store it (no save) and set the source's mute flag. Music keeps playing muted.
  void ToggleSound();
  void ToggleMusic();

  // The ramps behind the operations above; callers may also start them on this service. Each steps at
  // once and then once per frame on scaled time; ramps are never cancelled by later ones.
  Routine CRIncreaseVolume(float increasingTime);
  Routine CRDecreaseVolume(float decreasingTime);
  Routine CRPauseMusic(float decreasingTime);
  Routine CRResumeMusic(float increasingTime);

 protected:
  void Start() override;

 private:
  void SetMusicVolume(float volume);
};

}  // namespace Quillmoor
