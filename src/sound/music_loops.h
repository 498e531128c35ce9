// The game's background music: short generated loops (bass, chords, lead, drums) that repeat seamlessly.
// Relies on the synthesiser in engine/audio; each loop is built from a small song description.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace Quillmoor {

// How many distinct loops there are; level records take them in turn (MusicLoopForRecord).
int MusicLoopCount();
// Name of loop `index` in [0, MusicLoopCount()): "music_<title>".
std::string MusicLoopName(int index);
// Builds stereo loop `index`; its clip carries MusicLoopName(index).
AudioClip MakeMusicLoop(int index);

// The same build a little at a time, for a thread that must not stall (the browser's only one):
// each Step() does one slice (a bar, a lead note, a mix, a few thousand frames of an effect) and says
// whether more is left; Take() finishes what is left and gives the loop MakeMusicLoop gives.
class MusicLoopBuilder {
 public:
  explicit MusicLoopBuilder(int index);
  ~MusicLoopBuilder();
  MusicLoopBuilder(MusicLoopBuilder&&) noexcept;
  MusicLoopBuilder& operator=(MusicLoopBuilder&&) noexcept;

  int index() const { return index_; }
  bool Step();
  AudioClip Take();

 private:
  struct Work;
  int index_;
  std::unique_ptr<Work> work_;
};
// The loop that the level record at position `recordIndex` of the level list plays.
inline int MusicLoopForRecord(int recordIndex) {
  const int n = MusicLoopCount();
  return ((recordIndex % n) + n) % n;
}

}  // namespace Quillmoor
