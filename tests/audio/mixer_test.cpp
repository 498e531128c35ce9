// Mixer behaviour as callers observe it in the mixed output: gains, overlaps, loops, pause, stop, mute,
// voice stealing, de-click fades, the limiter and the hand-over from another thread.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "audio_test_util.h"
#include "engine/audio/soft_limiter.h"

namespace Quillmoor {
namespace {

using testing::ConstantClip;
using testing::ExactConfig;
using testing::Left;
using testing::RampClip;
using testing::Render;
using testing::Right;

// Plays small known clips through a Mixer and compares the rendered samples with sums worked out
// from the clips. Changes are asked for by source id and wait in a queue until the next Mix, while
// queries such as Volume and IsPlaying answer for the caller's side at once; that is why some
// checks come before a Render and others after it. ExactConfig gives exact sample values, to be
// compared within kEps; fades, the limiter, releases and the second thread are tested under
// configurations of their own.
constexpr float kEps = 1e-6f;

class MixerTest : public ::testing::Test {
 protected:
  // Declared before source, whose initialiser calls it. The ramp peaks at 300 / 4096, about 0.073,
  // so a few voices added together stay far below full scale.
  Mixer mixer{ExactConfig()};
  AudioClip ramp = RampClip(300);
  AudioSourceId source = mixer.CreateSource(4);
};

TEST_F(MixerTest, KnownClipComesOutScaledByTheSourceVolume) {
  std::vector<float> stereo;
  // Left and right differ in sign and size, so swapped or merged channels cannot pass.
  for (int i = 0; i < 50; ++i) {
    stereo.push_back(0.01f * static_cast<float>(i));
    stereo.push_back(-0.02f * static_cast<float>(i));
  }
  const AudioClip both("stereo", 2, stereo);
  const AudioSourceId other = mixer.CreateSource();
  mixer.SetVolume(source, 0.5f);
  mixer.SetVolume(other, 0.25f);
  mixer.PlayOneShot(source, ramp);
  mixer.PlayOneShot(other, both);
  const std::vector<float> out = Render(mixer, 60);
  // The stereo clip ends at frame 50 while the ramp goes on to the end of the render. Frame 10 on
  // the left is 0.5 × 11 / 4096 + 0.25 × 0.1, about 0.0263.
  for (int i = 0; i < 60; ++i) {
    const float mono = 0.5f * static_cast<float>(i + 1) / 4096.0f;
    const float l = i < 50 ? 0.25f * stereo[static_cast<size_t>(2 * i)] : 0.0f;
    const float r = i < 50 ? 0.25f * stereo[static_cast<size_t>(2 * i + 1)] : 0.0f;
    ASSERT_NEAR(Left(out, i), mono + l, kEps) << i;
    ASSERT_NEAR(Right(out, i), mono + r, kEps) << i;
  }
  EXPECT_FLOAT_EQ(mixer.Volume(source), 0.5f);
}

TEST_F(MixerTest, OneShotsOverlapAndAddThenEnd) {
  mixer.PlayOneShot(source, ramp);
  Render(mixer, 100);
  mixer.PlayOneShot(source, ramp, 0.5f);
  const std::vector<float> out = Render(mixer, 300);
  // The first shot is 100 frames ahead: frame 0 is ramp[100] + 0.5 × ramp[0], and from frame 200
  // on only the second is heard.
  for (int i = 0; i < 300; ++i) {
    const float first = i + 100 < 300 ? ramp.Data()[i + 100] : 0.0f;
    ASSERT_NEAR(Left(out, i), first + 0.5f * ramp.Data()[i], kEps) << i;
  }
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  const std::vector<float> after = Render(mixer, 10);
  for (float s : after) EXPECT_EQ(s, 0.0f);
}

TEST_F(MixerTest, LoopWrapsWithoutAGapAcrossUnevenBuffers) {
  mixer.Play(source, ramp, true);
  std::vector<float> all;
  // The chunks add up to 1000 frames. The loop points at 300, 600 and 900 each fall inside a
  // chunk, and one chunk is longer than the clip itself.
  for (int chunk : {77, 1, 256, 300, 366}) {
    const std::vector<float> out = Render(mixer, chunk);
    all.insert(all.end(), out.begin(), out.end());
  }
  ASSERT_EQ(all.size(), 2000u);
  for (int i = 0; i < 1000; ++i) ASSERT_NEAR(Left(all, i), ramp.Data()[i % 300], kEps) << i;
  EXPECT_TRUE(mixer.IsPlaying(source));
  EXPECT_TRUE(mixer.IsLooping(source));
  EXPECT_EQ(mixer.Clip(source), &ramp);
  // 1000 frames are three whole passes of 300 and 100 more.
  EXPECT_EQ(mixer.PositionFrames(source), 100);
  EXPECT_NEAR(mixer.Time(source), 100.0 / kAudioSampleRate, 1e-12);
}

TEST_F(MixerTest, MainClipPlayedOnceEndsByItself) {
  mixer.Play(source, ramp, false);
  EXPECT_TRUE(mixer.IsPlaying(source));
  // Stops one sample short of the end, so the next render must give sample 299 and then silence
  // within the same buffer.
  Render(mixer, 299);
  EXPECT_TRUE(mixer.IsPlaying(source));
  const std::vector<float> out = Render(mixer, 5);
  EXPECT_NEAR(Left(out, 0), ramp.Data()[299], kEps);
  EXPECT_EQ(Left(out, 1), 0.0f);
  EXPECT_FALSE(mixer.IsPlaying(source));
  EXPECT_EQ(mixer.PositionFrames(source), 0);
}

TEST_F(MixerTest, MuteSilencesWhileTheClipGoesOn) {
  mixer.Play(source, ramp, true);
  Render(mixer, 40);
  mixer.SetMute(source, true);
  EXPECT_TRUE(mixer.IsMuted(source));
  const std::vector<float> muted = Render(mixer, 100);
  for (float s : muted) ASSERT_EQ(s, 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(source));
  // 40 frames heard and 100 muted: the position moves on under mute, and the sound comes back at
  // sample 140 rather than 40.
  EXPECT_EQ(mixer.PositionFrames(source), 140);
  mixer.SetMute(source, false);
  const std::vector<float> back = Render(mixer, 10);
  EXPECT_NEAR(Left(back, 0), ramp.Data()[140], kEps);
  EXPECT_FALSE(mixer.IsMuted(source));
}

TEST_F(MixerTest, PauseHoldsThePositionAndResumeGoesOnFromIt) {
  mixer.Play(source, ramp, true);
  // Both voices start in the same mix and stay in step, so one position describes the two of them.
  mixer.PlayOneShot(source, ramp);
  Render(mixer, 250);
  mixer.Pause(source);
  EXPECT_TRUE(mixer.IsPaused(source));
  EXPECT_FALSE(mixer.IsPlaying(source));
  const std::vector<float> paused = Render(mixer, 500);
  for (float s : paused) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(mixer.PositionFrames(source), 250);
  mixer.Resume(source);
  EXPECT_TRUE(mixer.IsPlaying(source));
  const std::vector<float> out = Render(mixer, 100);
  // Both the loop and the one-shot continue from sample 250; the one-shot ends after sample 299.
  for (int i = 0; i < 100; ++i) {
    const float loop = ramp.Data()[(250 + i) % 300];
    const float shot = 250 + i < 300 ? ramp.Data()[250 + i] : 0.0f;
    ASSERT_NEAR(Left(out, i), loop + shot, kEps) << i;
  }
}

TEST_F(MixerTest, OneShotOnAPausedSourceWaitsForResume) {
  // Pausing belongs to the source and not to its voices, so it also holds a one-shot that is
  // started later.
  mixer.Pause(source);
  mixer.PlayOneShot(source, ramp);
  for (float s : Render(mixer, 50)) ASSERT_EQ(s, 0.0f);
  mixer.Resume(source);
  EXPECT_NEAR(Left(Render(mixer, 1), 0), ramp.Data()[0], kEps);
}

TEST_F(MixerTest, StopEndsEverythingAndRewinds) {
  mixer.Play(source, ramp, true);
  mixer.PlayOneShot(source, ramp);
  Render(mixer, 200);
  mixer.Stop(source);
  // Asked before the next mix: the caller's side shows the stop and the rewind although the mixer
  // has not taken them yet.
  EXPECT_FALSE(mixer.IsPlaying(source));
  EXPECT_EQ(mixer.PositionFrames(source), 0);
  for (float s : Render(mixer, 50)) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  // Stop rewinds but does not forget which clip was the main one.
  EXPECT_EQ(mixer.Clip(source), &ramp);
  mixer.Play(source, ramp, true);
  EXPECT_NEAR(Left(Render(mixer, 1), 0), ramp.Data()[0], kEps);
}

TEST_F(MixerTest, PlayReplacesTheMainClipAndUnpauses) {
  const AudioClip other = ConstantClip(1000, 0.125f);
  mixer.Play(source, ramp, true);
  Render(mixer, 10);
  mixer.Pause(source);
  // Lets the mixer take the pause first, so that Play has to lift a pause already in force.
  Render(mixer, 10);
  mixer.Play(source, other, true);
  const std::vector<float> out = Render(mixer, 20);
  for (int i = 0; i < 20; ++i) ASSERT_NEAR(Left(out, i), 0.125f, kEps);
  EXPECT_TRUE(mixer.IsPlaying(source));
  EXPECT_EQ(mixer.Clip(source), &other);
}

TEST_F(MixerTest, FullSourceStealsItsOldestOneShot) {
  const AudioSourceId capped = mixer.CreateSource(2);
  // The levels give each pair its own sum, 0.03, 0.05 or 0.06, so 0.06 proves that a was the one
  // cut.
  const AudioClip a = ConstantClip(1000, 0.01f, "a");
  const AudioClip b = ConstantClip(1000, 0.02f, "b");
  const AudioClip c = ConstantClip(1000, 0.04f, "c");
  mixer.PlayOneShot(capped, a);
  Render(mixer, 10);
  mixer.PlayOneShot(capped, b);
  Render(mixer, 10);
  mixer.PlayOneShot(capped, c);
  const std::vector<float> out = Render(mixer, 10);
  for (int i = 0; i < 10; ++i) ASSERT_NEAR(Left(out, i), 0.02f + 0.04f, kEps);
  EXPECT_EQ(mixer.ActiveVoices(), 2);
}

TEST(MixerPoolTest, ExhaustedPoolCutsTheOldestOneShotButNeverAMainClip) {
  MixerConfig config = ExactConfig();
  config.maxVoices = 3;
  Mixer mixer(config);
  const AudioClip music = ConstantClip(1000, 0.1f, "music");
  const AudioClip shot = ConstantClip(1000, 0.01f, "shot");
  const AudioSourceId musicSource = mixer.CreateSource();
  // Eight one-shots are allowed here, so it is the pool of three voices that runs out and not the
  // source's own limit.
  const AudioSourceId effects = mixer.CreateSource(8);
  mixer.Play(musicSource, music, true);
  // The scale marks each shot. The music and shots 1 and 2 fill the pool; then shot 3 cuts 1, 4
  // cuts 2 and 5 cuts 3, while the music, oldest of all, stays.
  for (int i = 0; i < 5; ++i) {
    mixer.PlayOneShot(effects, shot, static_cast<float>(i + 1));
    Render(mixer, 1);
  }
  // Pool of three: the music plus the two newest one-shots (scales 4 and 5).
  const std::vector<float> out = Render(mixer, 1);
  EXPECT_NEAR(Left(out, 0), 0.1f + 0.04f + 0.05f, kEps);
  EXPECT_TRUE(mixer.IsPlaying(musicSource));
}

TEST(MixerSourceTest, DestroyedSourceIdGoesStaleAndItsSlotIsReused) {
  MixerConfig config = ExactConfig();
  config.maxSources = 1;
  Mixer mixer(config);
  const AudioClip clip = ConstantClip(1000, 0.1f);
  const AudioSourceId first = mixer.CreateSource();
  mixer.Play(first, clip, true);
  Render(mixer, 5);
  mixer.DestroySource(first);
  EXPECT_FALSE(mixer.IsValid(first));
  // No mix has run since the destroy, so the only slot must be free again at once.
  const AudioSourceId second = mixer.CreateSource();
  EXPECT_TRUE(mixer.IsValid(second));
  EXPECT_EQ(second.index, first.index);
  // The index is the same but the ids differ, which is how an id kept from before can be told from
  // the new one.
  EXPECT_NE(second, first);
  // The new source takes over neither the old loop nor its playing state, and starts at full
  // volume.
  for (float s : Render(mixer, 5)) ASSERT_EQ(s, 0.0f);
  EXPECT_FALSE(mixer.IsPlaying(second));
  EXPECT_FLOAT_EQ(mixer.Volume(second), 1.0f);
}

TEST(MixerMasterTest, MasterVolumeScalesEverything) {
  Mixer mixer(ExactConfig());
  const AudioClip clip = ConstantClip(100, 0.5f);
  const AudioSourceId s = mixer.CreateSource();
  mixer.SetMasterVolume(0.5f);
  mixer.PlayOneShot(s, clip);
  EXPECT_NEAR(Left(Render(mixer, 1), 0), 0.25f, kEps);
}

TEST(MixerQueueTest, ChangesBeyondTheQueueAreCountedAsDropped) {
  MixerConfig config = ExactConfig();
  config.commandCapacity = 4;
  Mixer mixer(config);
  const AudioSourceId s = mixer.CreateSource();  // one command
  // Creating the source used one of four places, so three volume changes fit and the last three
  // are dropped.
  for (int i = 0; i < 6; ++i) mixer.SetVolume(s, 0.1f * static_cast<float>(i));
  EXPECT_EQ(mixer.DroppedCommands(), 3);
  // The main-thread picture still shows the last value asked for.
  EXPECT_FLOAT_EQ(mixer.Volume(s), 0.5f);
  // Mixing empties the queue, so the next change fits; the count of dropped ones is kept and not
  // reset.
  Render(mixer, 1);
  mixer.SetVolume(s, 1.0f);
  EXPECT_EQ(mixer.DroppedCommands(), 3);
}

// With the default fades, every way of silencing a loud clip ramps down instead of jumping.
struct Silencing {
  // Also becomes the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture; what they need has to be static
  // or passed in.
  void (*apply)(Mixer&, AudioSourceId);
};

class MixerDeclickTest : public ::testing::TestWithParam<Silencing> {};

TEST_P(MixerDeclickTest, LoudClipFadesOutWithinTheDeclickTime) {
  MixerConfig config;
  // The two voices add up to 1.0, and a limiter would change the level that the steps are measured
  // from.
  config.limiter = false;
  Mixer mixer(config);
  const AudioClip loud = ConstantClip(48000, 0.5f);
  // The limit of one counts one-shots only; the main loop plays beside it.
  const AudioSourceId s = mixer.CreateSource(1);
  mixer.Play(s, loud, true);
  mixer.PlayOneShot(s, loud);
  Render(mixer, 512);
  GetParam().apply(mixer, s);
  const std::vector<float> out = Render(mixer, 1024);
  // Starting from the full level makes a jump at the very first frame after the change count as a
  // step too.
  float previous = 1.0f;  // both voices at 0.5
  float largestStep = 0.0f;
  for (int i = 0; i < 1024; ++i) {
    largestStep = std::fmax(largestStep, std::fabs(Left(out, i) - previous));
    previous = Left(out, i);
  }
  // A jump from full level to silence would be 1.0; a fade over 96 frames moves about 1/96 a frame, or
  // 1/256 a frame where volume ramps over a mixing block.
  EXPECT_LT(largestStep, 0.02f) << GetParam().name;
  // Stealing replaces only the one-shot, so the main loop is still there at 0.5; the other ways
  // silence both voices.
  EXPECT_NEAR(Left(out, 1023), GetParam().name == std::string("steal") ? 0.5f : 0.0f, 1e-5f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MixerDeclickTest,
    ::testing::Values(Silencing{"stop", [](Mixer& m, AudioSourceId s) { m.Stop(s); }},
                      Silencing{"pause", [](Mixer& m, AudioSourceId s) { m.Pause(s); }},
                      Silencing{"mute", [](Mixer& m, AudioSourceId s) { m.SetMute(s, true); }},
                      Silencing{"volume", [](Mixer& m, AudioSourceId s) { m.SetVolume(s, 0.0f); }},
                      // A second one-shot on a one-voice source steals the first: 0.5 fades out, 0.5 starts.
                      Silencing{"steal", [](Mixer& m, AudioSourceId s) {
                                  // Static because the mixer reads the clip after this lambda has
                                  // returned. Being silent, it adds nothing to the level checked
                                  // at the end.
                                  static const AudioClip silent = ConstantClip(48000, 0.0f, "silent");
                                  m.PlayOneShot(s, silent);
                                }}),
    [](const ::testing::TestParamInfo<Silencing>& info) { return std::string(info.param.name); });

TEST(MixerDeclickTest, ResumeFadesBackIn) {
  MixerConfig config;
  config.limiter = false;
  Mixer mixer(config);
  const AudioClip loud = ConstantClip(48000, 0.5f);
  const AudioSourceId s = mixer.CreateSource();
  mixer.Play(s, loud, true);
  Render(mixer, 512);
  mixer.Pause(s);
  // Long enough for the fade-out to finish, so the resume starts from silence.
  Render(mixer, 512);
  mixer.Resume(s);
  const std::vector<float> out = Render(mixer, 512);
  // A fade over 96 frames starts near 0.5 / 96, about 0.005, and is over well before frame 200.
  EXPECT_LT(Left(out, 0), 0.01f);
  EXPECT_NEAR(Left(out, 200), 0.5f, 1e-5f);
}

TEST(SoftLimiterTest, QuietPassesUntouchedLoudStaysBelowTheCeiling) {
  SoftLimiter limiter(0.95f);
  std::vector<float> quiet = {0.1f, -0.3f, 0.5f, -0.7f};
  const std::vector<float> original = quiet;
  // Process counts frames, so four samples are two. Below the ceiling the samples must come back
  // bit for bit, hence the exact comparison.
  limiter.Process(quiet.data(), 2);
  EXPECT_EQ(quiet, original);

  std::vector<float> loud(2 * 4800);
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = 3.0f * std::sin(0.05f * static_cast<float>(i));
  limiter.Process(loud.data(), 4800);
  float peak = 0.0f;
  for (float s : loud) peak = std::fmax(peak, std::fabs(s));
  // The input swings to 3.0. The upper bound is the ceiling; the lower one keeps a limiter that
  // merely squashes everything from passing.
  EXPECT_LE(peak, 0.95f);
  EXPECT_GT(peak, 0.7f);

  // One frame of NaN and infinity must come out as silence and must not linger in the limiter's
  // state, so the frame after it is still finite.
  std::vector<float> broken = {std::nanf(""), INFINITY, 0.2f, 0.2f};
  limiter.Process(broken.data(), 2);
  EXPECT_EQ(broken[0], 0.0f);
  EXPECT_EQ(broken[1], 0.0f);
  EXPECT_TRUE(std::isfinite(broken[2]));
}

TEST(MixerLimiterTest, ManyLoudOneShotsNeverLeaveFullScale) {
  Mixer mixer;
  const AudioClip loud = ConstantClip(4800, 0.9f);
  const AudioSourceId s = mixer.CreateSource(16);
  // Twelve shots stay under the source's limit of 16, and together they would reach 12 × 0.9 =
  // 10.8 without a limiter.
  for (int i = 0; i < 12; ++i) mixer.PlayOneShot(s, loud);
  const std::vector<float> out = Render(mixer, 4800);
  for (float v : out) ASSERT_LE(std::fabs(v), 1.0f);
}

TEST(MixerThreadTest, ChangesFromTheMainThreadReachAMixingThread) {
  // Room for every change of the test, however long the mixing thread is kept off the processor.
  MixerConfig config;
  // 32768 places against roughly 4,600 calls in the loop below, so a dropped change cannot be put
  // down to a slow mixing thread.
  config.commandCapacity = 1 << 15;
  Mixer mixer(config);
  const AudioClip clip = RampClip(4800);
  const AudioSourceId s = mixer.CreateSource(8);
  std::atomic<bool> run{true};
  std::thread audio([&] {
    std::vector<float> buffer(2 * 256);
    while (run.load()) mixer.Mix(buffer.data(), 256);
  });
  for (int i = 0; i < 2000; ++i) {
    mixer.PlayOneShot(s, clip);
    mixer.SetVolume(s, static_cast<float>(i % 10) / 10.0f);
    if (i % 7 == 0) mixer.Play(s, clip, true);
    if (i % 11 == 0) mixer.Pause(s);
    if (i % 13 == 0) mixer.Resume(s);
    // Short rests let the mixing thread take changes between bursts instead of finding them all at
    // once.
    if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  mixer.Stop(s);
  // Changes arrive in order: once a probe started after the stop is heard moving, the stop has been taken,
  // and a few blocks later its fades have ended.
  const AudioSourceId probe = mixer.CreateSource();
  mixer.Play(probe, clip, true);
  // The probe loops, so its position wraps: keep the furthest one seen while mixing goes on.
  auto heard = mixer.PositionFrames(probe);
  // The limit on waits turns a mixing thread that never gets going into a failed check instead of
  // a hang. 2048 frames are eight blocks of 256 and lie below the clip's 4800, so the target is
  // reached before the probe wraps.
  for (int wait = 0; wait < 2000 && heard < 2048; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    heard = std::max(heard, mixer.PositionFrames(probe));
  }
  run = false;
  // Once joined, this thread is the only one mixing, so the Render calls below cannot run beside
  // another Mix.
  audio.join();
  ASSERT_EQ(mixer.DroppedCommands(), 0);
  ASSERT_GE(heard, 2048);
  // Only the probe is left: the one-shots and the main loop of s have ended.
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  EXPECT_FALSE(mixer.IsPlaying(s));
  mixer.Stop(probe);
  // Gives the probe's fade time to run out before silence is demanded.
  Render(mixer, 512);
  for (float v : Render(mixer, 64)) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}


// Handing a clip back: it is confirmed only once no voice reads it, whatever voice that is.
struct ReleaseCase {
  const char* name;
  // Brings the clip into one kind of use. The test mixes 256 frames more before it asks for the
  // release.
  void (*setUp)(Mixer&, AudioSourceId, const AudioClip&);
};

class MixerReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(MixerReleaseTest, ConfirmedOnlyAfterTheLastVoiceFadedOutAndSilentFromThen) {
  MixerConfig config;
  config.limiter = false;
  config.declickFrames = 1000;  // the fade spans several mixes
  Mixer mixer(config);
  const AudioClip clip = ConstantClip(48000, 0.5f, "loop");
  const AudioSourceId s = mixer.CreateSource(2);
  // Where setUp ends by replacing the clip or destroying its source, the render that follows
  // already uses up 256 frames of the fade.
  GetParam().setUp(mixer, s, clip);
  Render(mixer, 256);

  ASSERT_TRUE(mixer.ReleaseClip(clip));
  EXPECT_TRUE(mixer.IsReleasing(clip));
  EXPECT_EQ(mixer.TakeReleasedClip(), nullptr);  // nothing has mixed since
  int mixes = 0;
  const AudioClip* released = nullptr;
  // The limit makes a release that is never confirmed fail the test instead of looping forever.
  while (!released && mixes < 20) {
    Render(mixer, 256);
    ++mixes;
    released = mixer.TakeReleasedClip();
  }
  EXPECT_EQ(released, &clip) << GetParam().name;
  EXPECT_FALSE(mixer.IsReleasing(clip));
  const std::string name = GetParam().name;
  if (name != "paused") {
    // A full fade of 1000 frames takes four mixes of 256. With 256 already spent, 744 remain and
    // take three, the least of the cases not paused.
    EXPECT_GE(mixes, 3) << "confirmed before the fade ended";
  }
  EXPECT_EQ(mixer.ActiveVoices(), name == "replaced" ? 1 : 0);  // only the silent clip that replaced it
  EXPECT_EQ(Left(Render(mixer, 256), 255), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Voices, MixerReleaseTest,
    ::testing::Values(ReleaseCase{"main_loop", [](Mixer& m, AudioSourceId s, const AudioClip& c) { m.Play(s, c, true); }},
                      ReleaseCase{"one_shot", [](Mixer& m, AudioSourceId s, const AudioClip& c) { m.PlayOneShot(s, c); }},
                      // Replaced by another main clip: the old one still fades when the release comes.
                      ReleaseCase{"replaced", [](Mixer& m, AudioSourceId s, const AudioClip& c) {
                                    // Static because it goes on playing after the lambda returns,
                                    // and silent so that only the released clip could still be
                                    // heard.
                                    static const AudioClip other = ConstantClip(48000, 0.0f, "other");
                                    m.Play(s, c, true);
                                    // The first clip must really be sounding, or the second Play
                                    // would have nothing to fade out.
                                    testing::Render(m, 256);
                                    m.Play(s, other, true);
                                  }},
                      // Held voices read nothing while paused, so they go at once.
                      ReleaseCase{"paused", [](Mixer& m, AudioSourceId s, const AudioClip& c) {
                                    m.Play(s, c, true);
                                    testing::Render(m, 256);
                                    m.Pause(s);
                                    // Longer than the fade of 1000 frames, so the voice is fully
                                    // held when the release comes.
                                    testing::Render(m, 2048);
                                  }},
                      ReleaseCase{"destroyed_source", [](Mixer& m, AudioSourceId s, const AudioClip& c) {
                                    m.Play(s, c, true);
                                    testing::Render(m, 256);
                                    // The source is gone, but its voice still reads the clip while
                                    // fading, so the release has to wait for it.
                                    m.DestroySource(s);
                                  }}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST(MixerReleaseLimitTest, HoldsClipFollowsTheMainClipAndOutstandingReleasesAreCapped) {
  MixerConfig config;
  config.maxReleases = 2;
  Mixer mixer(config);
  const AudioClip a = ConstantClip(100, 0.1f, "a");
  const AudioClip b = ConstantClip(100, 0.1f, "b");
  const AudioClip c = ConstantClip(100, 0.1f, "c");
  const AudioSourceId s = mixer.CreateSource();
  mixer.Play(s, a, true);
  EXPECT_TRUE(mixer.HoldsClip(a));
  mixer.Stop(s);
  EXPECT_TRUE(mixer.HoldsClip(a));  // kept after Stop: a resume or a trace may still name it
  mixer.DestroySource(s);
  // No mix has run yet: HoldsClip follows the calls made, not the voices still being mixed.
  EXPECT_FALSE(mixer.HoldsClip(a));

  EXPECT_TRUE(mixer.ReleaseClip(a));
  EXPECT_TRUE(mixer.ReleaseClip(b));
  EXPECT_FALSE(mixer.ReleaseClip(c));  // two outstanding
  // One mix is enough for both: b never played, and a was stopped before its voice ever reached a
  // mix.
  Render(mixer, 256);
  std::vector<const AudioClip*> back;
  while (const AudioClip* clip = mixer.TakeReleasedClip()) back.push_back(clip);
  // Confirmations come back in the order of the requests.
  EXPECT_EQ(back, (std::vector<const AudioClip*>{&a, &b}));
  // Taking both confirmed clips frees their places, so the release refused above is now accepted.
  EXPECT_TRUE(mixer.ReleaseClip(c));
}

}  // namespace
}  // namespace Quillmoor
