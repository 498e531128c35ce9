// SoundBank: owns every clip the game plays, synthesised from code (the game ships no audio files).
// Relies on the effect recipes and music loops of this folder; clips live as long as the bank.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "content/music_loops.h"
#include "content/sound_effects.h"
#include "engine/audio/audio_clip.h"

namespace Quillmoor {

enum class SoundBankBuild {
  kNow,           // the constructor synthesises the effects (tens of milliseconds)
  kInBackground,  // a worker thread does, so the first frame need not wait (built now where there are no threads)
};

// A music loop takes longer (a tenth of a second or two), so each is built the first time it is asked
// for, which is when a level starts; clips never move once built. Main thread only, except the worker.
class SoundBank {
 public:
  explicit SoundBank(SoundBankBuild build = SoundBankBuild::kNow);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // True once every effect exists; never waits. Effect, Find and All wait for the worker.
  bool EffectsReady() const { return effectsReady_.load(std::memory_order_acquire); }
  const AudioClip& Effect(SoundEffect effect) const;
  int MusicCount() const { return MusicLoopCount(); }
  const AudioClip& Music(int index) const;
  // The loop of the level record at `recordIndex` in the level list (records share loops in turn).
  const AudioClip& MusicForRecord(int recordIndex) const { return Music(MusicLoopForRecord(recordIndex)); }
  // Builds every music loop now (tools, tests, or a loading screen with time to spare).
  void BuildAllMusic() const;
  // Any clip by its name ("button", "music_morning", ...), building a music loop if needed; null if none.
  const AudioClip* Find(std::string_view name) const;
  // Every clip, effects first, building the music.
  std::vector<const AudioClip*> All() const;

 private:
  void BuildEffects();
  void WaitForEffects() const;

  // Written by the worker until effectsReady_ turns true; read only after that (or after the join).
  std::vector<std::unique_ptr<AudioClip>> effects_;
  std::atomic<bool> effectsReady_{false};
  mutable std::mutex join_;
  mutable std::thread worker_;
  mutable std::vector<std::unique_ptr<AudioClip>> music_;
};

}  // namespace Quillmoor
