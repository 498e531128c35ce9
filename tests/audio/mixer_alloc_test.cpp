// Mixing must never touch the heap: it runs on the audio thread, where an allocation can stall the device.
// This binary replaces the global operator new to count allocations made while Mix or Step run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio_test_util.h"
#include "engine/audio/headless_audio.h"
#include "engine/audio/mixer.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

// These replacements pair malloc with free; GCC sees only the operator names once it inlines them and warns
// of a mismatch that is not there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace Quillmoor {
namespace {

using testing::ConstantClip;
using testing::RampClip;

TEST(MixerAllocationTest, MixAndStepAllocateNothingWhateverTheSourcesDo) {
  Mixer mixer;  // default fades and limiter: the paths the game uses
  HeadlessAudio audio(mixer);
  const AudioClip loop = RampClip(1000, "loop");
  const AudioClip shot = ConstantClip(700, 0.2f, "shot");
  const AudioSourceId music = mixer.CreateSource(2);
  AudioSourceId effects = mixer.CreateSource(4);
  std::vector<float> buffer(2 * 1024);
  // The counter itself must be seen to work.
  counting = true;
  int* volatile probe = new int(1);  // volatile: the pair must not be optimised away
  counting = false;
  delete probe;
  ASSERT_EQ(allocations.load(), 1);
  allocations = 0;

  for (int round = 0; round < 200; ++round) {
    mixer.PlayOneShot(effects, shot);
    if (round % 3 == 0) mixer.Play(music, loop, true);
    if (round % 5 == 0) mixer.Pause(music);
    if (round % 5 == 2) mixer.Resume(music);
    if (round % 17 == 0) mixer.Stop(effects);
    mixer.SetVolume(music, static_cast<float>(round % 4) / 4.0f);
    mixer.SetMute(effects, round % 9 == 0);
    if (round % 50 == 49) {
      mixer.DestroySource(effects);
      effects = mixer.CreateSource(4);
    }
    counting = true;
    if (round % 2 == 0) {
      mixer.Mix(buffer.data(), 1 + (round * 37) % 1024);
    } else {
      audio.Step(1.0 / 60.0);
    }
    counting = false;
  }
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(mixer.DroppedCommands(), 0);
}

}  // namespace
}  // namespace Quillmoor
