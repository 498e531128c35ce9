// HeadlessAudio: frame-time stepping of the mixer into a fixed scratch buffer.
// Relies on Mixer and WavWriter.
#include "engine/audio/headless_audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Quillmoor {

namespace {
constexpr int kScratchFrames = 2048;
}

HeadlessAudio::HeadlessAudio(Mixer& mixer)
    : mixer_(mixer), scratch_(static_cast<size_t>(kScratchFrames) * Mixer::kChannels) {}

void HeadlessAudio::Step(double seconds) {
  assert(seconds >= 0.0);
  pending_ += seconds * kAudioSampleRate;
  auto frames = static_cast<int64_t>(std::floor(pending_));
  pending_ -= static_cast<double>(frames);
  // Even a step too short for one frame lets queued changes through.
  if (frames == 0) {
    mixer_.Mix(scratch_.data(), 0);
    return;
  }
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, kScratchFrames));
    mixer_.Mix(scratch_.data(), n);
    if (wav_.IsOpen()) wav_.Write(scratch_.data(), n);
    frames -= n;
    framesMixed_ += n;
  }
}

std::string HeadlessAudio::Record(const std::string& path) { return wav_.Open(path, Mixer::kChannels); }

std::string HeadlessAudio::StopRecording() { return wav_.Close(); }

}  // namespace Quillmoor
