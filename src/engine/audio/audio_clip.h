// AudioClip: an immutable piece of float PCM (mono or interleaved stereo) at the mixer's rate, with a name.
// Relies only on the standard library; clips are built once (synthesised at start-up) and never change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quillmoor {

// Every clip and the mixer run at this rate; there is no resampling anywhere.
inline constexpr int kAudioSampleRate = 48000;

class AudioClip {
 public:
  // `samples` holds frames × channels values, interleaved when stereo. channels is 1 or 2 (asserted).
  AudioClip(std::string name, int channels, std::vector<float> samples);

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int64_t Frames() const { return frames_; }
  double Seconds() const { return static_cast<double>(frames_) / kAudioSampleRate; }
  // frames × channels values; valid for the clip's life.
  const float* Data() const { return samples_.data(); }
  const std::vector<float>& Samples() const { return samples_; }

  // Largest absolute sample value.
  float Peak() const;

 private:
  std::string name_;
  int channels_;
  int64_t frames_;
  std::vector<float> samples_;
};

}  // namespace Quillmoor
