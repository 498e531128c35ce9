// The game's background music: short generated loops (bass, chords, lead, drums) that repeat seamlessly.
// Relies on the synthesiser in engine/audio; each loop is built from a small song description.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"

namespace Quillmoor {

// How many distinct loops there are; level records take them in turn (MusicLoopForRecord).
int MusicLoopCount();
// Name of loop `index` in [0, MusicLoopCount()): "music_<title>".
std::string MusicLoopName(int index);
// Builds stereo loop `index`; its clip carries MusicLoopName(index).
AudioClip MakeMusicLoop(int index);
// The loop that the level record at position `recordIndex` of the level list plays.
inline int MusicLoopForRecord(int recordIndex) {
  const int n = MusicLoopCount();
  return ((recordIndex % n) + n) % n;
}

}  // namespace Quillmoor
