// SdlAudioDevice: an SDL audio device (float32, stereo, 48 kHz) whose callback pulls a Mixer.
// Relies on SDL2 (kept out of this header) and engine/audio/mixer.h. A machine without sound opens nothing:
// the failure comes back as a value and the game runs silent (step the mixer with HeadlessAudio instead).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/mixer.h"

namespace Quillmoor {

class SdlAudioDevice {
 public:
  struct OpenResult {
    std::unique_ptr<SdlAudioDevice> device;  // null when no device could be opened
    std::string error;                       // why not, for the log
  };

  // Initialises SDL's audio subsystem if needed and starts the device at once. The mixer must outlive the
  // device; the callback runs on SDL's audio thread from the moment Open returns.
  static OpenResult Open(Mixer& mixer, int bufferFrames = 512);

  // Stops the callback (it has returned when this does) and closes the device.
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Holds or restarts the callback, as when the app goes to the background.
  void SetPaused(bool paused);
  // Name of the SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
  const std::string& DriverName() const { return driver_; }
  int BufferFrames() const { return bufferFrames_; }
  // Frames the callback has pulled from the mixer so far (any thread).
  int64_t FramesPulled() const { return framesPulled_.load(std::memory_order_relaxed); }

 private:
  SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
  static void Callback(void* self, unsigned char* stream, int bytes);

  Mixer& mixer_;
  uint32_t id_ = 0;
  int bufferFrames_ = 0;
  std::string driver_;
  std::atomic<int64_t> framesPulled_{0};
};

}  // namespace Quillmoor
