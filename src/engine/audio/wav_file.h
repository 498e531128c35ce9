// WAV output for inspecting what the mixer and the synthesiser make (16-bit PCM, 48 kHz).
// Relies on <cstdio>; failures to open or write come back as values, never as exceptions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/audio/audio_clip.h"

namespace Quillmoor {

// Streams interleaved float frames into a WAV file; the header is completed by Close (or the destructor).
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Empty string on success, otherwise why the file could not be created.
  std::string Open(const std::string& path, int channels);
  bool IsOpen() const { return file_ != nullptr; }
  // Samples are clamped to [-1, 1]. False once a write has failed.
  bool Write(const float* interleaved, int64_t frames);
  // Empty string on success.
  std::string Close();

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 0;
  int64_t frames_ = 0;
  bool failed_ = false;
};

// Writes a whole clip; empty string on success.
std::string WriteWav(const std::string& path, const AudioClip& clip);

}  // namespace Quillmoor
