// SdlAudioDevice on SDL's dummy driver (no sound card needed): the callback pulls the mixer at real-time
// pace, and a driver that cannot open comes back as an error value with no device.
#include "platform/sdl/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio_test_util.h"

namespace Quillmoor {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(SdlAudioDeviceTest, DummyDriverCallbackPullsTheMixer) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Mixer mixer;
  const AudioClip loop = testing::RampClip(4800);
  const AudioSourceId music = mixer.CreateSource();
  mixer.Play(music, loop, true);
  SdlAudioDevice::OpenResult opened = SdlAudioDevice::Open(mixer);
  ASSERT_NE(opened.device, nullptr) << opened.error;
  EXPECT_EQ(opened.error, "");
  EXPECT_EQ(opened.device->DriverName(), "dummy");
  EXPECT_GT(opened.device->BufferFrames(), 0);
  // A tenth of a second of audio, with plenty of time for a slow machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (opened.device->FramesPulled() < 4800 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(opened.device->FramesPulled(), 4800);
  // The loop's position moved on the audio thread: the callback really mixed our source.
  EXPECT_GT(mixer.PositionFrames(music), 0);
  EXPECT_TRUE(mixer.IsPlaying(music));

  opened.device->SetPaused(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int64_t held = opened.device->FramesPulled();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(opened.device->FramesPulled(), held);
  opened.device.reset();  // closes; the mixer may go after this
}

TEST(SdlAudioDeviceTest, NoUsableDriverIsReportedNotFatal) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  Mixer mixer;
  SdlAudioDevice::OpenResult opened = SdlAudioDevice::Open(mixer);
  EXPECT_EQ(opened.device, nullptr);
  EXPECT_NE(opened.error, "");
}

}  // namespace
}  // namespace Quillmoor
