// SoftLimiter: a peak follower with instant attack and a smooth release, then a gentle knee above
// 80 % of the ceiling so that what the follower lets through never reaches the ceiling.
// Relies only on <cmath>.
#include "engine/audio/soft_limiter.h"

#include <cassert>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace Quillmoor {

namespace {

// Linear up to knee, then an exponential approach to ceiling: continuous in value and slope at the knee.
float Knee(float x, float knee, float ceiling) {
  const float a = std::fabs(x);
  if (a <= knee) return x;
  const float room = ceiling - knee;
  const float shaped = knee + room * (1.0f - std::exp(-(a - knee) / room));
  return x < 0.0f ? -shaped : shaped;
}

}  // namespace

SoftLimiter::SoftLimiter(float ceiling, float releaseSeconds)
    : ceiling_(ceiling),
      knee_(0.8f * ceiling),
      release_(1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(kAudioSampleRate)))) {
  assert(ceiling > 0.0f && ceiling <= 1.0f && releaseSeconds > 0.0f);
}

void SoftLimiter::Process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    // A non-finite sample would poison the follower for good; silence it instead.
    if (!std::isfinite(l)) l = 0.0f;
    if (!std::isfinite(r)) r = 0.0f;
    const float peak = std::fmax(std::fabs(l), std::fabs(r));
    // The gain the knee can take without the peak passing the ceiling's soft region.
    const float needed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    if (needed < gain_) {
      gain_ = needed;
    } else {
      gain_ += (1.0f - gain_) * release_;
      if (gain_ > needed) gain_ = needed;
    }
    l = Knee(l * gain_, knee_, ceiling_);
    r = Knee(r * gain_, knee_, ceiling_);
  }
}

}  // namespace Quillmoor
