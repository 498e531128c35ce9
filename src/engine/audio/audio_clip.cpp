// AudioClip: storage and a few read-only measurements.
// Relies only on the standard library.
#include "engine/audio/audio_clip.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace Quillmoor {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frames_(0), samples_(std::move(samples)) {
  assert(channels_ == 1 || channels_ == 2);
  assert(samples_.size() % static_cast<size_t>(channels_) == 0);
  frames_ = static_cast<int64_t>(samples_.size() / static_cast<size_t>(channels_));
}

float AudioClip::Peak() const {
  float peak = 0.0f;
  for (float s : samples_) peak = std::fmax(peak, std::fabs(s));
  return peak;
}

}  // namespace Quillmoor
