// SoundBank: owns every clip the game plays, synthesised from code (the game ships no audio files).
// Relies on the effect recipes and music loops of this folder, and on the mixer to confirm that a
// music loop it gives back is no longer read before its memory goes.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/spare_time.h"
#include "sound/music_loops.h"
#include "sound/sound_effects.h"

namespace Quillmoor {

class Mixer;

enum class SoundBankBuild {
  kNow,           // the constructor synthesises the effects, a music loop is built when asked for
  kInBackground,  // a worker thread does both; where there are no threads, as kInSlices
  kInSlices,      // both a little at a time in Update(), a few milliseconds a frame
};

// A music loop takes a tenth of a second or two and 7 MB, so the game asks for loops one level at a
// time (RequestMusic, PrefetchMusic) and the bank keeps only the kKeptLoops asked for last: once a
// mixer is set, others are handed back to it and freed when it confirms no voice reads them.
// Music, BuildAllMusic, Find and All build now and keep their loops for the bank's life (tools, tests).
// Clips never move once built. Main thread only, except the workers.
class SoundBank final : private SpareTimeWork {
 public:
  static constexpr int kKeptLoops = 2;  // the level's loop and the next level's

  explicit SoundBank(SoundBankBuild build = SoundBankBuild::kNow);
  // Waits for the workers. The mixer, if any, must no longer mix (destroy it first).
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

  // The game's way to music. Loop `index` if it is built; else it is built now (kNow) or its build
  // starts on the worker and null comes back until a later call finds it ready (kInBackground).
  const AudioClip* RequestMusic(int index) const;
  // Starts building loop `index` on the worker and keeps it among the wanted ones; true while it is
  // not ready. Without a worker (kNow, no threads) it does nothing and returns false.
  bool PrefetchMusic(int index) const;
  bool MusicBuilt(int index) const;
  // The mixer that plays the bank's loops; only with one set are loops handed back and freed.
  // It must be the only one releasing clips on that mixer.
  void SetMixer(Mixer* mixer) { mixer_ = mixer; }
  // Each frame on the main thread: takes finished builds, hands back loops no longer wanted,
  // frees those the mixer has let go. Never waits; a build in slices goes on for kSliceBudgetSeconds
  // (a slice is a fraction of a millisecond: the clock is read after each), the effects first and
  // the music only in frames that had no effect work. Where a platform loop drives SpareTime, the
  // slices are built there instead, in what the frame left over (UseSpareTime), and not here.
  void Update() const;
  static constexpr double kSliceBudgetSeconds = 0.006;
  // Bytes of sample data in music loops the bank holds (built, or handed back and not yet freed).
  size_t MusicBytes() const;

 private:
  struct MusicSlot {
    std::unique_ptr<AudioClip> clip;
    bool pinned = false;  // given out by Music(): kept for the bank's life
  };

  void BuildEffects();
  void WaitForEffects() const;
  void Want(int index) const;
  void StartNextBuild() const;
  void TakeFinishedBuild() const;
  void JoinMusicWorker() const;
  void BuildSlices(double budgetSeconds) const;
  // In slices: the next slice of the effects; true while more are left.
  bool StepEffects() const;
  void HandBackUnwanted() const;
  void UseSpareTime(double seconds) override;

  // Written by the worker until effectsReady_ turns true; read only after that (or after the join).
  mutable std::vector<std::unique_ptr<AudioClip>> effects_;
  mutable std::atomic<bool> effectsReady_{false};
  mutable std::mutex join_;
  mutable std::thread worker_;
  // In slices: the effect being built (the next in effects_) and where it lands.
  mutable std::optional<synth::Slices> effectSlices_;
  mutable std::optional<AudioClip> effectBuilt_;

  const bool musicInBackground_;  // on a worker or in slices: RequestMusic never builds at once
  const bool musicInSlices_;
  // The loop being built in slices (building_), without a worker.
  mutable std::optional<MusicLoopBuilder> slicing_;
  Mixer* mixer_ = nullptr;
  mutable std::vector<MusicSlot> music_;
  // Loops asked for, the latest first; at most kKeptLoops.
  mutable std::vector<int> wanted_;
  // Loops waiting for the worker, in order.
  mutable std::vector<int> queued_;
  // The music worker builds building_ into built_ and then sets musicDone_; the main thread reads
  // built_ only after seeing musicDone_ and joins before the next build.
  mutable std::thread musicWorker_;
  mutable int building_ = -1;
  mutable std::unique_ptr<AudioClip> built_;
  mutable std::atomic<bool> musicDone_{false};
  // Handed back to the mixer, freed once it confirms.
  mutable std::vector<std::unique_ptr<AudioClip>> handedBack_;
};

}  // namespace Quillmoor
