// Audio costs: one device buffer (512 frames) mixed with a busy game's voices, building the clips at
// start-up (all effects; one music loop), and six level starts in a row through the bank as the game
// makes them: the main thread's longest frame and the music memory, built now versus on the worker.
// Relies on the audio library and the game's sound recipes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/mixer.h"
#include "sound/music_loops.h"
#include "sound/sound_bank.h"

namespace Quillmoor {
namespace {

void BM_MixDeviceBuffer(benchmark::State& state) {
  const auto effects = static_cast<int>(state.range(0));
  MixerConfig config;
  config.maxSources = 32;
  Mixer mixer(config);
  std::vector<float> music(2 * 48000 * 4, 0.1f);
  std::vector<float> shot(48000, 0.02f);
  const AudioClip musicClip("music", 2, music);
  const AudioClip shotClip("shot", 1, shot);
  const AudioSourceId musicSource = mixer.CreateSource();
  mixer.Play(musicSource, musicClip, true);
  mixer.SetVolume(musicSource, 0.3f);
  // Looping mono voices stand in for overlapping effects, so the count holds for the whole run.
  for (int i = 0; i < effects; ++i) mixer.Play(mixer.CreateSource(), shotClip, true);
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  // 512 frames last 10.7 ms of real time: the callback must take a small part of that.
  state.counters["voices"] = mixer.ActiveVoices();
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(0)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_BuildEffects(benchmark::State& state) {
  for (auto _ : state) {
    SoundBank bank;
    benchmark::DoNotOptimize(&bank.Effect(SoundEffect::kButton));
  }
}
BENCHMARK(BM_BuildEffects)->Unit(benchmark::kMillisecond);

void BM_BuildMusicLoop(benchmark::State& state) {
  for (auto _ : state) {
    AudioClip clip = MakeMusicLoop(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(clip.Data());
  }
}
BENCHMARK(BM_BuildMusicLoop)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Six levels, one per loop, each played for half a second of 60 Hz frames (the mixer is stepped as a
// device would be). Arg 0: the bank as headless runs use it and as every run used it before the worker
// (built when asked for, no mixer to hand loops back to, so all six stay). Arg 1: a windowed run's
// bank (built on the worker, the next level's loop prefetched, the two wanted last kept).
void BM_SixLevelStarts(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bool background = state.range(0) == 1;
  double longestFrameMs = 0.0;
  double peakMusicMiB = 0.0;
  int framesWaited = 0;
  for (auto _ : state) {
    Mixer mixer;
    SoundBank bank(background ? SoundBankBuild::kInBackground : SoundBankBuild::kNow);
    if (background) bank.SetMixer(&mixer);
    (void)bank.Effect(SoundEffect::kButton);
    const AudioSourceId music = mixer.CreateSource(1);
    std::vector<float> out(2 * 800);
    const int loops = bank.MusicCount();
    for (int level = 0; level < loops; ++level) {
      bool playing = false;
      for (int frame = 0; frame < 30 || !playing; ++frame) {
        const Clock::time_point start = Clock::now();
        bank.Update();
        if (!playing) {
          if (const AudioClip* clip = bank.RequestMusic(level)) {
            mixer.Play(music, *clip, true);
            bank.PrefetchMusic((level + 1) % loops);
            playing = true;
          } else {
            ++framesWaited;
          }
        }
        mixer.Mix(out.data(), 800);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        longestFrameMs = std::max(longestFrameMs, ms);
        peakMusicMiB = std::max(peakMusicMiB, static_cast<double>(bank.MusicBytes()) / (1024.0 * 1024.0));
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
    }
    mixer.DestroySource(music);
    mixer.Mix(out.data(), 800);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["longest_frame_ms"] = longestFrameMs;
  state.counters["peak_music_MiB"] = peakMusicMiB;
  state.counters["frames_waited"] = static_cast<double>(framesWaited) / static_cast<double>(state.iterations());
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SixLevelStarts)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Quillmoor
BENCHMARK_MAIN();
