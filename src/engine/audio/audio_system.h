// AudioSystem: the engine's audio in the frame loop. Owns the Mixer and, while no sound device pulls it
// (headless runs, tests, a machine without sound), steps it after each frame by the real time that passed,
// so clip positions keep time and queued changes drain.
// Relies on the engine core's EngineSystem interface and on Mixer and HeadlessAudio.
#pragma once

#include "engine/audio/headless_audio.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine_system.h"

namespace Quillmoor {

// Typical wiring: engine.AddSystem(audio); AudioSource::SetMixer(&audio.mixer()); then try to open a device
// on audio.mixer() and call SetDevicePulls(true) if it opened. Destroy the scenes, then any device, then
// this system.
class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(const MixerConfig& config = {}) : mixer_(config), stepper_(mixer_) {}

  Mixer& mixer() { return mixer_; }
  // The stepper used while no device pulls; its recording writes the game's sound to a WAV file.
  HeadlessAudio& stepper() { return stepper_; }

  // A device's callback pulls the mixer from now on (true), or no longer does (false, the start).
  void SetDevicePulls(bool pulls) { devicePulls_ = pulls; }
  bool DevicePulls() const { return devicePulls_; }

  void AfterFrame(double realTime) override;

 private:
  Mixer mixer_;
  HeadlessAudio stepper_;
  bool devicePulls_ = false;
  bool clockStarted_ = false;
  double lastRealTime_ = 0.0;
};

}  // namespace Quillmoor
