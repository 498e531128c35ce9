// AudioSource over a real mixer that an AudioSystem steps by frame time: settings made before waking reach
// the mixer, the main clip keeps time with the frames through pause and stop, one-shots leave the main clip
// alone, destroying frees the mixer source, and with no mixer installed the source keeps state silently.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace Quillmoor {
namespace {

using testing::ExactConfig;
using testing::RampClip;

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    engine.AddSystem(audio);
    AudioSource::SetMixer(&audio.mixer());
  }
  // The engine (declared last) goes first, so its sources leave the mixer before the mixer goes.
  ~AudioSourceTest() override { AudioSource::SetMixer(nullptr); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60.0);
  }
  AudioSource& MakeLoopingSource() {
    AudioSource& source = engine.activeScene().CreateObject("music").AddComponent<AudioSource>();
    source.SetClip(&loop);
    source.SetLoop(true);
    return source;
  }

  AudioSystem audio{ExactConfig()};
  Engine engine;
  AudioClip loop = RampClip(kAudioSampleRate * 4, "loop");
};

TEST_F(AudioSourceTest, SettingsMadeBeforeWakingReachTheMixer) {
  auto object = GameObject::Create("early");
  AudioSource& source = object->AddComponent<AudioSource>();
  source.SetVolume(1.5f);
  source.SetMute(true);
  source.SetClip(&loop);
  engine.activeScene().Add(std::move(object));
  source.Play();
  Frames(3);
  EXPECT_FLOAT_EQ(source.volume(), 1.0f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_GT(source.time(), 0.0);  // muted, and still moving on
  std::vector<float> out(2 * 64);
  audio.mixer().Mix(out.data(), 64);
  for (float s : out) ASSERT_EQ(s, 0.0f);
  source.SetMute(false);
  source.SetVolume(0.5f);
  const double at = source.time();
  audio.mixer().Mix(out.data(), 1);
  EXPECT_NEAR(out[0], 0.5f * loop.Data()[static_cast<int64_t>(at * kAudioSampleRate + 0.5)], 1e-6f);
}

TEST_F(AudioSourceTest, MainClipKeepsTimeWithTheFramesThroughPauseAndStop) {
  AudioSource& source = MakeLoopingSource();
  source.Play();
  Frames(31);  // the first frame starts the audio clock: 30 frames of time
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5, 1e-4);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  Frames(60);
  EXPECT_NEAR(source.time(), 0.5, 1e-4);
  source.UnPause();
  Frames(15);
  EXPECT_NEAR(source.time(), 0.75, 1e-4);
  source.Stop();
  Frames(1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourceTest, NothingIsSteppedWhileADevicePulls) {
  AudioSource& source = MakeLoopingSource();
  source.Play();
  Frames(11);
  audio.SetDevicePulls(true);
  Frames(30);
  // No device really mixes in this test, so the position stands where the stepping left it.
  EXPECT_NEAR(source.time(), 10.0 / 60.0, 1e-4);
}

TEST_F(AudioSourceTest, OneShotsLeaveTheMainClipAlone) {
  AudioSource& source = MakeLoopingSource();
  const AudioClip shot = RampClip(100, "shot");
  source.PlayOneShot(shot);
  Frames(2);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  source.PlayOneShot(shot, 0.5f);
  Frames(2);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 2.0 / 60.0, 1e-4);
}

TEST_F(AudioSourceTest, DestroyingFreesTheMixerSource) {
  MixerConfig config = ExactConfig();
  config.maxSources = 1;
  Mixer one(config);
  AudioSource::SetMixer(&one);
  GameObject& object = engine.activeScene().CreateObject("first");
  object.AddComponent<AudioSource>();
  DestroyImmediate(&object);
  // With the only slot free again, a second source can be made.
  AudioSource& second = engine.activeScene().CreateObject("second").AddComponent<AudioSource>();
  second.SetClip(&loop);
  second.Play();
  std::vector<float> out(2);
  one.Mix(out.data(), 1);
  EXPECT_TRUE(second.isPlaying());
  DestroyImmediate(&second.gameObject());  // before `one` goes
}

TEST(AudioSourceSilentTest, WithoutAMixerItKeepsItsStateSilently) {
  AudioSource::SetMixer(nullptr);
  Engine engine;
  AudioSource& source = engine.activeScene().CreateObject("quiet").AddComponent<AudioSource>();
  const AudioClip clip = RampClip(100);
  source.SetClip(&clip);
  source.SetVolume(0.25f);
  source.Play();
  source.PlayOneShot(clip);
  engine.RunFrame(1.0 / 60.0);
  EXPECT_TRUE(source.isPlaying());
  source.Pause();
  EXPECT_TRUE(source.isPaused());
  EXPECT_EQ(source.time(), 0.0);
  EXPECT_FLOAT_EQ(source.volume(), 0.25f);
}

}  // namespace
}  // namespace Quillmoor
