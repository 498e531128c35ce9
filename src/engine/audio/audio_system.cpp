// AudioSystem: frame-time stepping of the mixer when no device pulls it.
// Relies on HeadlessAudio.
#include "engine/audio/audio_system.h"

namespace Quillmoor {

void AudioSystem::AfterFrame(double realTime) {
  // The first frame only starts the clock: the time before it belongs to start-up, not to the game.
  const double elapsed = clockStarted_ ? realTime - lastRealTime_ : 0.0;
  lastRealTime_ = realTime;
  clockStarted_ = true;
  if (devicePulls_ || elapsed < 0.0) return;
  stepper_.Step(elapsed);
}

}  // namespace Quillmoor
