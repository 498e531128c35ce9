// WavWriter: a canonical 44-byte RIFF header, patched with the sizes on Close.
// Relies on <cstdio> and <cerrno>; little-endian output written byte by byte so the host order does not matter.
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace Quillmoor {

namespace {

// Converts interleaved float samples to 16-bit PCM and stores them as a WAV file. Open writes a
// header with zero sizes, Write appends samples and counts frames, and Close seeks back to the
// start to write the header again with the real sizes. A failed write sets failed_, after which
// Write refuses more data and Close reports an error.
void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

void FillHeader(unsigned char* h, int channels, int64_t frames) {
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 480 stereo frames make 1920 data bytes, so
  // this field holds 1956 in a file of 1964 bytes.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, static_cast<uint32_t>(channels));
  Put32(h + 24, kAudioSampleRate);
  Put32(h + 28, static_cast<uint32_t>(kAudioSampleRate * channels * 2));
  Put16(h + 32, static_cast<uint32_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

std::string WavWriter::Open(const std::string& path, int channels) {
  // A writer can be reused: a file still open is completed first, and the result of that is
  // dropped.
  Close();
  if (channels != 1 && channels != 2) return "a WAV file here has 1 or 2 channels";
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return path + ": " + std::strerror(errno);
  channels_ = channels;
  frames_ = 0;
  failed_ = false;
  unsigned char header[44];
  FillHeader(header, channels_, 0);
  if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) failed_ = true;
  return failed_ ? path + ": could not write the header" : std::string();
}

bool WavWriter::Write(const float* interleaved, int64_t frames) {
  if (file_ == nullptr || failed_) return false;
  unsigned char chunk[1024];
  const int64_t samples = frames * channels_;
  int64_t done = 0;
  while (done < samples) {
    // At most 512 samples fit the chunk, so 600 stereo frames (1200 samples) go out as 512, 512
    // and 176.
    const int64_t n = std::min<int64_t>(samples - done, sizeof chunk / 2);
    for (int64_t i = 0; i < n; ++i) {
      const float s = std::clamp(interleaved[done + i], -1.0f, 1.0f);
      // Scaling by 32767 keeps both sides symmetric: -1 becomes -32767, and -32768 is not
      // produced.
      const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
      Put16(chunk + 2 * i, static_cast<uint16_t>(v));
    }
    if (std::fwrite(chunk, 2, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) {
      failed_ = true;
      return false;
    }
    done += n;
  }
  frames_ += frames;
  return true;
}

std::string WavWriter::Close() {
  if (file_ == nullptr) return {};
  unsigned char header[44];
  FillHeader(header, channels_, frames_);
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, file_) == sizeof header;
  // fclose stands first so that the file is closed even when an earlier step failed; its own
  // result counts because buffered data may be written only here.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok ? std::string() : std::string("the WAV file could not be completed");
}

std::string WriteWav(const std::string& path, const AudioClip& clip) {
  WavWriter writer;
  std::string error = writer.Open(path, clip.Channels());
  if (!error.empty()) return error;
  if (!writer.Write(clip.Data(), clip.Frames())) return path + ": write failed";
  // Closing explicitly returns the error that the destructor would discard.
  return writer.Close();
}

}  // namespace Quillmoor
