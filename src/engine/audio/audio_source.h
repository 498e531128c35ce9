// AudioSource: the scene component that plays clips: one main clip (once or looping, with a position
// that pause keeps) and overlapping one-shots, with volume and mute. It drives a source of the mixer
// installed with SetMixer; with none installed it keeps the same state silently, so games and tests run
// without a sound device. Header-only over Mixer (engine/audio) and Component (engine/core).
#pragma once

#include <algorithm>

#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace Quillmoor {

class AudioSource : public Component {
 public:
  // The mixer that sources created from now on play through (not owned; null = silent). It must
  // outlive those sources: destroy the scenes (the engine) before the mixer.
  static void SetMixer(Mixer* mixer) { installed_ = mixer; }
  static Mixer* InstalledMixer() { return installed_; }

  // Voices for overlapping one-shots; read when the source wakes.
  int maxOneShots = 8;

  const AudioClip* clip() const { return clip_; }
  // Takes effect at the next Play (a clip already playing goes on).
  void SetClip(const AudioClip* clip) { clip_ = clip; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  float volume() const { return volume_; }
  void SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (Live()) mixer_->SetVolume(id_, volume_);
  }
  bool mute() const { return mute_; }
  void SetMute(bool mute) {
    mute_ = mute;
    if (Live()) mixer_->SetMute(id_, mute_);
  }

  // Starts the clip from its start (replacing a main clip that plays); un-pauses the source.
  void Play() {
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    if (Live()) mixer_->Play(id_, *clip_, loop_);
  }
  // Ends everything the source plays; the position goes back to the start.
  void Stop() {
    playing_ = false;
    paused_ = false;
    if (Live()) mixer_->Stop(id_);
  }
  // Holds the source where it is; UnPause goes on from there. Nothing to pause is harmless.
  void Pause() {
    if (!playing_) return;
    paused_ = true;
    if (Live()) mixer_->Pause(id_);
  }
  void UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (Live()) mixer_->Resume(id_);
  }
  // Plays `clip` once over whatever the source plays, at volumeScale times its volume.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f) {
    if (Live()) mixer_->PlayOneShot(id_, clip, volumeScale);
  }

  // True from Play until Stop, or until a clip played once has ended; false while paused.
  bool isPlaying() const {
    if (Live()) return mixer_->IsPlaying(id_);
    return playing_ && !paused_;
  }
  bool isPaused() const {
    if (Live()) return mixer_->IsPaused(id_);
    return playing_ && paused_;
  }
  // Position of the main clip in seconds as of the last mix (0 when silent).
  double time() const { return Live() ? mixer_->Time(id_) : 0.0; }

 protected:
  void Awake() override {
    mixer_ = installed_;
    if (!mixer_) return;
    id_ = mixer_->CreateSource(maxOneShots);
    mixer_->SetVolume(id_, volume_);
    mixer_->SetMute(id_, mute_);
  }
  void OnDestroy() override {
    if (Live()) mixer_->DestroySource(id_);
    mixer_ = nullptr;
  }

 private:
  bool Live() const { return mixer_ != nullptr && !id_.IsNull(); }

  static inline Mixer* installed_ = nullptr;

  Mixer* mixer_ = nullptr;
  AudioSourceId id_;
  const AudioClip* clip_ = nullptr;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool playing_ = false;
  bool paused_ = false;
};

}  // namespace Quillmoor
