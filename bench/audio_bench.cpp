// Audio costs: one device buffer (512 frames) mixed with a busy game's voices, and building the clips at
// start-up (all effects; one music loop, which a level start pays for).
// Relies on the audio library and the game's sound recipes.
#include <benchmark/benchmark.h>

#include <vector>

#include "content/music_loops.h"
#include "content/sound_bank.h"
#include "engine/audio/mixer.h"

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

}  // namespace
}  // namespace Quillmoor
BENCHMARK_MAIN();
