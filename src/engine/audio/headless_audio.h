// HeadlessAudio: drives a Mixer from the frame loop when no sound device pulls it (headless runs, tests,
// and the silent fallback), so that queued changes are applied and clip positions move with game time.
// Relies on Mixer and WavWriter; the scratch buffer is allocated once, Step never allocates.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/wav_file.h"

namespace Quillmoor {

class HeadlessAudio {
 public:
  explicit HeadlessAudio(Mixer& mixer);

  // Mixes `seconds` of audio (fractions of a frame carry over to the next step) and discards it, or
  // appends it to the recording when one is open.
  void Step(double seconds);
  // Starts writing everything Step mixes to a 16-bit stereo WAV; empty string on success.
  std::string Record(const std::string& path);
  // Completes the recording; empty string on success (also when nothing was recorded).
  std::string StopRecording();

  int64_t FramesMixed() const { return framesMixed_; }

 private:
  Mixer& mixer_;
  std::vector<float> scratch_;
  double pending_ = 0.0;
  int64_t framesMixed_ = 0;
  WavWriter wav_;
};

}  // namespace Quillmoor
