// Audio costs: one device buffer (512 frames) mixed with a busy game's voices, building the clips at
// start-up (all effects; one music loop), and six level starts in a row through the bank as the game
// makes them: the main thread's longest frame and the music memory, built now versus on the worker.
// Relies on the audio library and the game's sound recipes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <optional>
#include <vector>

#include "engine/audio/mixer.h"
#include "sound/music_loops.h"
#include "sound/sound_bank.h"
#include "sound/sound_effects.h"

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

// The longest single slice of a build in slices (a browser frame's budget is checked between
// slices, so this is how far past it a frame can run): Arg 0 every effect in turn, Arg 1 music loop
// 0 (the one with the longest pads and reverb tail).
void BM_LongestSoundSlice(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> slices;
  for (auto _ : state) {
    slices.clear();
    const auto step = [&slices](synth::Slices& s) {
      for (bool more = true; more;) {
        const Clock::time_point start = Clock::now();
        more = s.Next();
        slices.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    };
    if (state.range(0) == 0) {
      for (int e = 0; e < kSoundEffectCount; ++e) {
        std::optional<AudioClip> clip;
        synth::Slices s = MakeSoundEffectInSlices(static_cast<SoundEffect>(e), clip);
        step(s);
        benchmark::DoNotOptimize(clip->Data());
      }
    } else {
      MusicLoopBuilder builder(0);
      for (bool more = true; more;) {
        const Clock::time_point start = Clock::now();
        more = builder.Step();
        slices.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      AudioClip clip = builder.Take();
      benchmark::DoNotOptimize(clip.Data());
    }
  }
  std::sort(slices.begin(), slices.end());
  state.counters["slices"] = static_cast<double>(slices.size());
  state.counters["p99_slice_ms"] = slices[slices.size() * 99 / 100];
  state.counters["longest_slice_ms"] = slices.back();
}
BENCHMARK(BM_LongestSoundSlice)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Six levels, one per loop, each played for half a second of 60 Hz frames (the mixer is stepped as a
// device would be). Arg 0: the bank as headless runs use it and as every run used it before the worker
// (built when asked for, no mixer to hand loops back to, so all six stay). Arg 1: a windowed run's
// bank (built on the worker, the next level's loop prefetched, the two wanted last kept). Arg 2: the
// browser's bank (no threads: effects and loops built in slices within each frame's budget).
void BM_SixLevelStarts(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bool background = state.range(0) >= 1;
  const SoundBankBuild build = state.range(0) == 2 ? SoundBankBuild::kInSlices
                               : background        ? SoundBankBuild::kInBackground
                                                   : SoundBankBuild::kNow;
  double longestFrameMs = 0.0;
  double peakMusicMiB = 0.0;
  int framesWaited = 0;
  for (auto _ : state) {
    Mixer mixer;
    SoundBank bank(build);
    if (background) bank.SetMixer(&mixer);
    // The effects as the game waits for them: the window's worker may be waited for; in slices the
    // frames build them.
    if (build != SoundBankBuild::kInSlices) (void)bank.Effect(SoundEffect::kButton);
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
BENCHMARK(BM_SixLevelStarts)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Quillmoor
BENCHMARK_MAIN();
