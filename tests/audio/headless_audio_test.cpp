// HeadlessAudio: stepping by frame time keeps clip positions in step with game time, and the optional
// recording holds exactly what was mixed.
#include "engine/audio/headless_audio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio_test_util.h"

namespace Quillmoor {
namespace {

using testing::ConstantClip;
using testing::ExactConfig;
using testing::RampClip;

// Drives a Mixer through HeadlessAudio, which turns seconds into audio frames and mixes that many.
// The tests compare FramesMixed with the time handed in, check what a step of no length does, and
// read a recording back byte by byte. Record has to come before the Step it is to capture, and
// StopRecording before the file is read.
TEST(HeadlessAudioTest, StepsCarryFractionsOfAFrame) {
  Mixer mixer(ExactConfig());
  HeadlessAudio audio(mixer);
  const AudioClip loop = RampClip(kAudioSampleRate * 2);
  const AudioSourceId s = mixer.CreateSource();
  mixer.Play(s, loop, true);
  // 1/144 s is 333.33 frames: the remainders must add up instead of being lost each step.
  for (int i = 0; i < 144; ++i) audio.Step(1.0 / 144.0);
  // Dropping the fraction would give 144 × 333 = 47952 frames, 48 short of a second and far
  // outside the tolerance of one.
  EXPECT_NEAR(static_cast<double>(audio.FramesMixed()), kAudioSampleRate, 1.0);
  EXPECT_NEAR(mixer.Time(s), 1.0, 2.0 / kAudioSampleRate);
}

TEST(HeadlessAudioTest, ATinyStepStillDeliversQueuedChanges) {
  Mixer mixer(ExactConfig());
  HeadlessAudio audio(mixer);
  const AudioClip clip = ConstantClip(100, 0.1f);
  const AudioSourceId s = mixer.CreateSource();
  mixer.Play(s, clip, false);
  mixer.Stop(s);
  // Zero seconds make zero frames, yet Play and Stop must be taken from the queue in order. With
  // no fade configured, the stopped voice is gone at once.
  audio.Step(0.0);
  EXPECT_EQ(audio.FramesMixed(), 0);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(HeadlessAudioTest, RecordingHoldsTheMixAsSixteenBitStereo) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "quillmoor_headless_audio_test.wav";
  Mixer mixer(ExactConfig());
  HeadlessAudio audio(mixer);
  const AudioClip clip = ConstantClip(480, 0.5f);
  const AudioSourceId s = mixer.CreateSource();
  ASSERT_EQ(audio.Record(path.string()), "");
  mixer.PlayOneShot(s, clip);
  audio.Step(0.02);  // 960 frames: the clip, then silence
  ASSERT_EQ(audio.StopRecording(), "");

  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 44-byte header, then four bytes for each frame of two 16-bit samples: 44 + 3840 = 3884.
  ASSERT_EQ(bytes.size(), 44u + 960u * 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  // WAV stores the low byte first, so the values are put together by hand whatever the host's byte
  // order.
  auto u16 = [&](size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16); };
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), static_cast<uint32_t>(kAudioSampleRate));
  EXPECT_EQ(u32(40), 960u * 4u);
  auto sample = [&](size_t frame, size_t channel) {
    // u16 gives 0 to 65535; the cast turns the upper half back into negative samples.
    return static_cast<int16_t>(u16(44 + 4 * frame + 2 * channel));
  };
  // Half of full scale: 0.5 × 32768 is 16384, and 0.5 × 32767 rounds to it too.
  EXPECT_EQ(sample(0, 0), 16384);
  EXPECT_EQ(sample(479, 1), 16384);
  // Frame 479 is the clip's last, so silence has to begin exactly at 480.
  EXPECT_EQ(sample(480, 0), 0);
  std::filesystem::remove(path);
}

TEST(HeadlessAudioTest, RecordingToAnUnwritablePlaceIsAnError) {
  Mixer mixer;
  HeadlessAudio audio(mixer);
  // Record reports failure as a text and success as an empty string.
  EXPECT_NE(audio.Record("/nonexistent-folder/for/sure/x.wav"), "");
  audio.Step(0.01);  // still mixes, writes nothing
  EXPECT_EQ(audio.FramesMixed(), 480);
  // Stopping when no recording is open is not an error.
  EXPECT_EQ(audio.StopRecording(), "");
}

}  // namespace
}  // namespace Quillmoor
