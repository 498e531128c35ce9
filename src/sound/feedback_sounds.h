// Recipes of the sounds that say what happens in play: the countdown's tick (the last seconds of
// a level and the revive offer), the buzzer when the time is up, the rise when immortal mode
// starts and the warning as it runs out.
// Relies on the synthesiser in engine/audio.
#pragma once

#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/slices.h"

namespace Quillmoor {

// Each in slices, as the other effects: the clip lands in `out` at the end.
synth::Slices MakeCountdownTick(std::optional<AudioClip>& out);
synth::Slices MakeTimesUp(std::optional<AudioClip>& out);
synth::Slices MakeImmortalStart(std::optional<AudioClip>& out);
synth::Slices MakeImmortalEnding(std::optional<AudioClip>& out);

}  // namespace Quillmoor
