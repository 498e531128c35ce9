// The game's sound effects, synthesised from code at start-up (the game ships no audio files).
// Relies on the synthesiser in engine/audio; each clip is deterministic, click-free and below full scale.
#pragma once

#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/slices.h"

namespace Quillmoor {

// One per clip of the sound service; the names are the clips' names too.
enum class SoundEffect {
  kButton,              // "button": soft click of any UI button
  kPlayerJump,          // "playerJump": springy bounce off a ring
  kNormalBreakStack,    // "normalBreakStack": crunchy break of a ring
  kImmortalBreakStack,  // "immortalBreakStack": bigger, glassy break in immortal mode
  kCollectCoinItem,     // "collectCoinItem": bright coin ding
  kPlayerExploded,      // "playerExploded": the ball bursts on a deadly segment
  kLevelCompleted,      // "levelCompleted": rising jingle
  kLevelFailed,         // "levelFailed": falling phrase
  kRewarded,            // "rewarded": sparkle as coins count up
  kTick,                // "tick": the carousel starts snapping
  kUnlock,              // "unlock": fanfare for a new ball
  kCountdownTick,       // "countdownTick": each of the last seconds of a level or of the revive offer
  kTimesUp,             // "timesUp": the level's time has run out
  kImmortalStart,       // "immortalStart": immortal mode comes on
  kImmortalEnding,      // "immortalEnding": its last half second
};
inline constexpr int kSoundEffectCount = 15;

const char* SoundEffectName(SoundEffect effect);
AudioClip MakeSoundEffect(SoundEffect effect);
// The same build a little at a time (a stop every few hundred frames of synthesis) for a thread
// that must not stall; the clip lands in `out` once the last slice has run.
synth::Slices MakeSoundEffectInSlices(SoundEffect effect, std::optional<AudioClip>& out);

}  // namespace Quillmoor
