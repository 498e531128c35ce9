// SoftLimiter: keeps the master bus inside [-ceiling, ceiling] without hard clipping.
// Relies only on <cmath>; processes interleaved stereo in place and never allocates.
#pragma once

namespace Quillmoor {

class SoftLimiter {
 public:
  // ceiling in (0, 1]; releaseSeconds is how fast the gain recovers after a loud peak.
  explicit SoftLimiter(float ceiling = 0.95f, float releaseSeconds = 0.08f);

  void Process(float* stereo, int frames);
  // Current gain reduction (1 = none).
  float Gain() const { return gain_; }

 private:
  float ceiling_;
  float knee_;
  float release_;
  float gain_ = 1.0f;
};

}  // namespace Quillmoor
