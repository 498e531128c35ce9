// Helpers shared by the audio tests: small known clips and a render-to-vector wrapper around Mixer::Mix.
// Relies on engine/audio only.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace Quillmoor::testing {

// Mono clip whose sample i is (i + 1) / 4096: every position is recognisable from its value.
inline AudioClip RampClip(int frames, std::string name = "ramp") {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 4096.0f;
  return AudioClip(std::move(name), 1, std::move(s));
}

inline AudioClip ConstantClip(int frames, float value, std::string name = "constant") {
  return AudioClip(std::move(name), 1, std::vector<float>(static_cast<size_t>(frames), value));
}

// Mixes `frames` frames and returns them interleaved (left, right, ...).
inline std::vector<float> Render(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, -99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

inline float Left(const std::vector<float>& out, int frame) { return out[static_cast<size_t>(2 * frame)]; }
inline float Right(const std::vector<float>& out, int frame) { return out[static_cast<size_t>(2 * frame + 1)]; }

// Mixer settings under which output is exactly clip × gain: no fades, no limiter.
inline MixerConfig ExactConfig() {
  MixerConfig config;
  config.declickFrames = 0;
  config.limiter = false;
  return config;
}

}  // namespace Quillmoor::testing
