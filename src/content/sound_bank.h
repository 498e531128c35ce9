// SoundBank: owns every clip the game plays, synthesised from code (the game ships no audio files).
// Relies on the effect recipes and music loops of this folder; clips live as long as the bank.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "content/music_loops.h"
#include "content/sound_effects.h"
#include "engine/audio/audio_clip.h"

namespace Quillmoor {

// Effects are built by the constructor (tens of milliseconds). A music loop takes longer (a tenth of a
// second or two), so each is built the first time it is asked for, which is when a level starts; clips
// never move once built. Main thread only.
class SoundBank {
 public:
  SoundBank();

  const AudioClip& Effect(SoundEffect effect) const { return *effects_[static_cast<size_t>(effect)]; }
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
  std::vector<std::unique_ptr<AudioClip>> effects_;
  mutable std::vector<std::unique_ptr<AudioClip>> music_;
};

}  // namespace Quillmoor
