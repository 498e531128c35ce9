// Recipes of the sounds that say what happens in play: the countdown's tick (the last seconds of
// a level and the revive offer), the buzzer when the time is up, the rise when immortal mode
// starts and the warning as it runs out.
// Relies on the synthesiser in engine/audio.
#pragma once

#include "engine/audio/audio_clip.h"

namespace Quillmoor {

AudioClip MakeCountdownTick();
AudioClip MakeTimesUp();
AudioClip MakeImmortalStart();
AudioClip MakeImmortalEnding();

}  // namespace Quillmoor
