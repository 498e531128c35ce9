// The game's synthesised clips: each one exists under its name, makes sound, stays below full scale with no
// DC offset, starts and ends at rest (effects) or joins its end to its start (music), and is the same on
// every build. The music loops built on the worker, and handed back to the mixer before they are freed.
#include "sound/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "engine/core/spare_time.h"

namespace Quillmoor {
namespace {

// Building all clips takes a moment (much longer under sanitizers): once for the whole suite.
class SoundBankTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bank_ = new SoundBank();
    bank_->BuildAllMusic();
  }
  static void TearDownTestSuite() {
    delete bank_;
    bank_ = nullptr;
  }
  static SoundBank* bank_;
};
SoundBank* SoundBankTest::bank_ = nullptr;

struct Measure {
  float peak = 0.0f;
  double rms = 0.0;
  double mean = 0.0;
  bool finite = true;
};

Measure Measured(const AudioClip& clip) {
  Measure m;
  double sum = 0.0;
  double squares = 0.0;
  for (float s : clip.Samples()) {
    if (!std::isfinite(s)) m.finite = false;
    m.peak = std::fmax(m.peak, std::fabs(s));
    sum += s;
    squares += static_cast<double>(s) * s;
  }
  const auto n = static_cast<double>(clip.Samples().size());
  m.mean = sum / n;
  m.rms = std::sqrt(squares / n);
  return m;
}

bool IsMusic(const AudioClip& clip) { return clip.Name().rfind("music_", 0) == 0; }

TEST_F(SoundBankTest, EveryEffectIsThereUnderItsName) {
  const std::vector<std::string> expected = {"button",         "playerJump", "normalBreakStack", "immortalBreakStack",
                                             "collectCoinItem", "playerExploded", "levelCompleted", "levelFailed",
                                             "rewarded",       "tick",       "unlock",      "countdownTick",
                                             "timesUp",        "immortalStart", "immortalEnding"};
  ASSERT_EQ(static_cast<int>(expected.size()), kSoundEffectCount);
  for (int e = 0; e < kSoundEffectCount; ++e) {
    const auto effect = static_cast<SoundEffect>(e);
    EXPECT_EQ(SoundEffectName(effect), expected[static_cast<size_t>(e)]);
    EXPECT_EQ(bank_->Effect(effect).Name(), expected[static_cast<size_t>(e)]);
    EXPECT_EQ(bank_->Find(expected[static_cast<size_t>(e)]), &bank_->Effect(effect));
  }
  EXPECT_EQ(bank_->Find("no such clip"), nullptr);
}

TEST_F(SoundBankTest, EveryClipIsAudibleFiniteBelowFullScaleAndCentred) {
  for (const AudioClip* clip : bank_->All()) {
    const Measure m = Measured(*clip);
    SCOPED_TRACE(clip->Name());
    EXPECT_TRUE(m.finite);
    EXPECT_GT(m.rms, 0.01);
    EXPECT_LE(m.peak, 0.9f);
    EXPECT_LT(std::fabs(m.mean), 1e-3);
    EXPECT_GT(clip->Frames(), 0);
  }
}

TEST_F(SoundBankTest, EffectsStartAndEndAtRest) {
  for (int e = 0; e < kSoundEffectCount; ++e) {
    const AudioClip& clip = bank_->Effect(static_cast<SoundEffect>(e));
    SCOPED_TRACE(clip.Name());
    const int ch = clip.Channels();
    for (int c = 0; c < ch; ++c) {
      EXPECT_EQ(clip.Data()[c], 0.0f);
      EXPECT_EQ(clip.Data()[(clip.Frames() - 1) * ch + c], 0.0f);
    }
    EXPECT_LT(clip.Seconds(), 3.0);
  }
}

// The jump from the last sample back to the first must look like any other step of the music, not a seam.
TEST_F(SoundBankTest, MusicLoopsJoinTheirEndToTheirStart) {
  std::set<std::string> names;
  for (int m = 0; m < bank_->MusicCount(); ++m) {
    const AudioClip& clip = bank_->Music(m);
    SCOPED_TRACE(clip.Name());
    EXPECT_TRUE(IsMusic(clip));
    EXPECT_TRUE(names.insert(clip.Name()).second);
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_GT(clip.Seconds(), 8.0);
    EXPECT_LT(clip.Seconds(), 24.0);
    const float* d = clip.Data();
    const int64_t n = clip.Frames();
    for (int c = 0; c < 2; ++c) {
      std::vector<float> steps;
      steps.reserve(static_cast<size_t>(n));
      for (int64_t i = 1; i < n; ++i) steps.push_back(std::fabs(d[2 * i + c] - d[2 * (i - 1) + c]));
      std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
      const float typicalLoud = steps[steps.size() * 999 / 1000];
      const float seam = std::fabs(d[c] - d[2 * (n - 1) + c]);
      EXPECT_LE(seam, typicalLoud) << "channel " << c;
    }
    // And sound goes on right up to the join and right after it: the loop is not faded out and in to hide a
    // seam (a fade would leave the last millisecond near silence).
    float endLevel = 0.0f;
    float startLevel = 0.0f;
    for (int64_t i = 0; i < 96; ++i) {
      startLevel = std::fmax(startLevel, std::fabs(d[i]));
      endLevel = std::fmax(endLevel, std::fabs(d[2 * n - 1 - i]));
    }
    EXPECT_GT(startLevel, 0.01f);
    EXPECT_GT(endLevel, 0.01f);
  }
  EXPECT_EQ(bank_->MusicForRecord(0).Name(), bank_->Music(0).Name());
  EXPECT_EQ(&bank_->MusicForRecord(bank_->MusicCount()), &bank_->Music(0));
  EXPECT_EQ(&bank_->MusicForRecord(bank_->MusicCount() + 1), &bank_->Music(1));
}

TEST_F(SoundBankTest, LoopsAreDistinctTunes) {
  // Different lengths (tempi) or, for equal lengths, different content.
  for (int a = 0; a < bank_->MusicCount(); ++a) {
    for (int b = a + 1; b < bank_->MusicCount(); ++b) {
      const AudioClip& x = bank_->Music(a);
      const AudioClip& y = bank_->Music(b);
      EXPECT_FALSE(x.Frames() == y.Frames() && x.Samples() == y.Samples()) << x.Name() << " " << y.Name();
    }
  }
}

// The worker makes the same effects; asking for one before it has finished waits for it.
TEST_F(SoundBankTest, EffectsBuiltInTheBackgroundAreTheSame) {
  const SoundBank background(SoundBankBuild::kInBackground);
  for (int e = 0; e < kSoundEffectCount; ++e) {
    const auto effect = static_cast<SoundEffect>(e);
    EXPECT_EQ(background.Effect(effect).Samples(), bank_->Effect(effect).Samples()) << SoundEffectName(effect);
  }
  EXPECT_TRUE(background.EffectsReady());
}

uint64_t Fnv1a(const std::vector<float>& samples) {
  uint64_t hash = 14695981039346656037ull;
  for (float s : samples) {
    unsigned char bytes[sizeof(float)];
    std::memcpy(bytes, &s, sizeof bytes);
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
  }
  return hash;
}

// Every clip as it was tuned, bit for bit. A change to how clips are built (slices, buffers, the
// order of the work) must leave these alone; a change to a sound updates its line on purpose.
TEST_F(SoundBankTest, EveryClipIsTheSoundItWasTunedTo) {
  const std::vector<std::pair<std::string, uint64_t>> tuned = {
      {"button", 0xec4344358ef0e676ull},           {"playerJump", 0x0bc8cc1581eea7a2ull},
      {"normalBreakStack", 0x0a60ab1b366c2f0full}, {"immortalBreakStack", 0x27bd56e7f9685526ull},
      {"collectCoinItem", 0x2d06c48038210fe6ull},  {"playerExploded", 0x98f787ccc048d03full},
      {"levelCompleted", 0x04ad0253711a8f40ull},   {"levelFailed", 0x0242031ab371f202ull},
      {"rewarded", 0x1c6ba385018a9a1dull},         {"tick", 0x71c4df7d6afd3ffdull},
      {"unlock", 0x1f674f896c00ac5aull},           {"countdownTick", 0xc2403952bf00368bull},
      {"timesUp", 0x199bd9a0412d5fa3ull},          {"immortalStart", 0xee50ea6071fee7fbull},
      {"immortalEnding", 0xa34463cbe57b8d98ull},   {"music_morning", 0x64ee3e24c384f53eull},
      {"music_breeze", 0xeeb5167ce9c1b55full},     {"music_bounce", 0xb181d01b7c3a1b30ull},
      {"music_sunset", 0x0de15aad07710e0dull},     {"music_arcade", 0x34ab4f43c7e2de18ull},
      {"music_skyline", 0xaa062f99b169a63bull},
  };
  ASSERT_EQ(tuned.size(), bank_->All().size());
  for (const auto& [name, hash] : tuned) {
    const AudioClip* clip = bank_->Find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(Fnv1a(clip->Samples()), hash) << name;
  }
}

TEST(SoundEffectsTest, BuildingAgainGivesTheSameSamples) {
  for (SoundEffect effect : {SoundEffect::kNormalBreakStack, SoundEffect::kRewarded}) {
    EXPECT_EQ(MakeSoundEffect(effect).Samples(), MakeSoundEffect(effect).Samples()) << SoundEffectName(effect);
  }
}

}  // namespace
}  // namespace Quillmoor

namespace Quillmoor {
namespace {

std::vector<float> MixSome(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * Mixer::kChannels);
  mixer.Mix(out.data(), frames);
  return out;
}

// Asks for loop `index` as a level start does until the worker has built it (Update each "frame").
const AudioClip* WaitForLoop(const SoundBank& bank, int index) {
  for (int i = 0; i < 20000; ++i) {
    if (const AudioClip* clip = bank.RequestMusic(index)) return clip;
    bank.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return nullptr;
}

TEST(SoundBankMusicTest, LoopsAreBuiltOnTheWorkerAndOnlyTheWantedOnesStay) {
  SoundBank bank(SoundBankBuild::kInBackground);
  EXPECT_EQ(bank.RequestMusic(0), nullptr);  // the build started; the caller did not wait for it
  EXPECT_TRUE(bank.PrefetchMusic(1));
  const AudioClip* a = WaitForLoop(bank, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), MusicLoopName(0));
  const AudioClip* b = WaitForLoop(bank, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(bank.MusicBytes(), (a->Samples().size() + b->Samples().size()) * sizeof(float));

  // Without a mixer nobody can vouch that a loop is unused: the bank keeps all it built.
  ASSERT_NE(WaitForLoop(bank, 2), nullptr);
  bank.Update();
  EXPECT_TRUE(bank.MusicBuilt(0));
  EXPECT_TRUE(bank.MusicBuilt(1));
}

TEST(SoundBankMusicTest, WithoutAWorkerALoopIsBuiltWhenAskedForAndPrefetchDoesNothing) {
  SoundBank bank(SoundBankBuild::kNow);
  EXPECT_FALSE(bank.PrefetchMusic(3));
  EXPECT_FALSE(bank.MusicBuilt(3));
  const AudioClip* clip = bank.RequestMusic(3);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), MusicLoopName(3));
}

// Where there are no threads the loop grows over many frames, each Update() a small part of it,
// and comes out exactly as a build in one go; one who must have it at once (Music) gets the rest.
TEST(SoundBankMusicTest, InSlicesALoopIsBuiltOverManyUpdatesAndIsTheSameLoop) {
  SoundBank bank(SoundBankBuild::kInSlices);
  EXPECT_FALSE(bank.EffectsReady());  // the effects come first, over the first updates
  EXPECT_EQ(bank.RequestMusic(2), nullptr);
  EXPECT_TRUE(bank.PrefetchMusic(4));
  int updates = 0;
  const AudioClip* clip = nullptr;
  while (!(clip = bank.RequestMusic(2)) && updates < 100000) {
    bank.Update();
    ++updates;
  }
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(bank.EffectsReady());
  for (int e = 0; e < kSoundEffectCount; ++e) {
    const auto effect = static_cast<SoundEffect>(e);
    EXPECT_EQ(bank.Effect(effect).Samples(), MakeSoundEffect(effect).Samples()) << SoundEffectName(effect);
  }
  EXPECT_GT(updates, 2) << "the build did not spread over frames";
  EXPECT_EQ(clip->Samples(), MakeMusicLoop(2).Samples());
  EXPECT_FALSE(bank.MusicBuilt(4));  // the prefetch is next, not done
  EXPECT_EQ(bank.Music(4).Samples(), MakeMusicLoop(4).Samples());

  // A builder stepped by hand stops often: within every note and every pass over the loop, so the
  // echo, reverb and finishing passes alone stop more than three times per kSliceFrames of loop.
  MusicLoopBuilder builder(1);
  int steps = 0;
  while (builder.Step()) ++steps;
  const AudioClip sliced = builder.Take();
  EXPECT_GT(steps, 3 * sliced.Frames() / synth::kSliceFrames);
  EXPECT_EQ(sliced.Samples(), MakeMusicLoop(1).Samples());
}

// Where a platform loop drives spare time (the browser's), the slices are built there, in what the
// frame left over, and Update() only takes finished builds: the same loop comes out.
TEST(SoundBankMusicTest, DrivenBySpareTimeTheSlicesAreBuiltThereAndNotInUpdate) {
  struct Driven {
    Driven() { SpareTime::SetDriven(true); }
    ~Driven() { SpareTime::SetDriven(false); }
  } driven;
  SoundBank bank(SoundBankBuild::kInSlices);
  EXPECT_EQ(bank.RequestMusic(2), nullptr);
  for (int i = 0; i < 20; ++i) bank.Update();
  SpareTime::Run(0.0);
  bank.Update();
  EXPECT_FALSE(bank.EffectsReady()) << "built outside spare time";
  int frames = 0;
  const AudioClip* clip = nullptr;
  while (!(clip = bank.RequestMusic(2)) && frames < 100000) {
    SpareTime::Run(0.002);
    bank.Update();
    ++frames;
  }
  ASSERT_NE(clip, nullptr);
  EXPECT_GT(frames, 2);
  EXPECT_EQ(clip->Samples(), MakeMusicLoop(2).Samples());
  EXPECT_EQ(bank.Effect(SoundEffect::kButton).Samples(), MakeSoundEffect(SoundEffect::kButton).Samples());
}

// Loop A plays; the game moves on to B and then C. A may be freed only after the mixer has
// confirmed that no voice reads it (under the address sanitizer an early free fails in Mix).
TEST(SoundBankMusicTest, AHandedBackLoopIsFreedOnlyAfterTheMixerLetsGoOfIt) {
  MixerConfig config;
  config.declickFrames = 4000;  // A's voices fade over several mixes
  Mixer mixer(config);
  SoundBank bank(SoundBankBuild::kInBackground);
  bank.SetMixer(&mixer);
  const AudioSourceId music = mixer.CreateSource(1);
  const AudioSourceId effects = mixer.CreateSource(4);

  const AudioClip* a = WaitForLoop(bank, 0);
  ASSERT_NE(a, nullptr);
  mixer.Play(music, *a, true);
  mixer.PlayOneShot(effects, *a);  // a second voice on A that no source view shows
  MixSome(mixer, 512);

  const AudioClip* b = WaitForLoop(bank, 1);
  ASSERT_NE(b, nullptr);
  mixer.Play(music, *b, true);  // A's main voice starts fading
  MixSome(mixer, 256);
  const AudioClip* c = WaitForLoop(bank, 2);  // wanted now: C and B; A goes back to the mixer
  ASSERT_NE(c, nullptr);
  bank.Update();
  EXPECT_TRUE(mixer.IsReleasing(*a));
  EXPECT_FALSE(bank.MusicBuilt(0));

  // Still read by its fading voices: held by the bank through several mixes and updates.
  int mixes = 0;
  while (mixer.IsReleasing(*a) && mixes < 100) {
    EXPECT_EQ(bank.MusicBytes(), (a->Samples().size() + b->Samples().size() + c->Samples().size()) * sizeof(float))
        << "freed while a voice read it";
    MixSome(mixer, 256);
    ++mixes;
    bank.Update();
  }
  EXPECT_FALSE(mixer.IsReleasing(*a));
  EXPECT_GE(mixes, 10);  // 4000 frames of fade at 256 a mix
  EXPECT_EQ(bank.MusicBytes(), (b->Samples().size() + c->Samples().size()) * sizeof(float));

  // The loop that a source still names is never handed back, wanted or not.
  ASSERT_NE(WaitForLoop(bank, 3), nullptr);
  ASSERT_NE(WaitForLoop(bank, 4), nullptr);
  MixSome(mixer, 256);
  bank.Update();
  EXPECT_TRUE(bank.MusicBuilt(1));   // B: the music source's main clip
  EXPECT_FALSE(bank.MusicBuilt(2));  // C: neither wanted nor played
  // And a loop handed back can be asked for again: it is built anew.
  ASSERT_NE(WaitForLoop(bank, 0), nullptr);
  mixer.DestroySource(music);
  mixer.DestroySource(effects);
  MixSome(mixer, 256);
}

}  // namespace
}  // namespace Quillmoor
