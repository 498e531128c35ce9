// Synthesiser building blocks: pitch, oscillators, filters, the circular canvas and the finishing steps,
// each checked by a measurement of the signal it makes.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/audio/instruments.h"

namespace Quillmoor::synth {
namespace {

double Autocorrelation(const std::vector<float>& x, int lag) {
  double sum = 0.0;
  for (size_t i = 0; i + static_cast<size_t>(lag) < x.size(); ++i) sum += x[i] * x[i + static_cast<size_t>(lag)];
  return sum / static_cast<double>(x.size() - static_cast<size_t>(lag));
}

// Pitch from the first autocorrelation peak that comes close to the strongest one (so that twice the period,
// which correlates just as well, is not taken), refined with a parabola; 50..2000 Hz.
float EstimatePitch(const std::vector<float>& x) {
  const int minLag = static_cast<int>(kRate / 2000.0f);
  const int maxLag = static_cast<int>(kRate / 50.0f);
  std::vector<double> r(static_cast<size_t>(maxLag + 2));
  double strongest = 0.0;
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    r[static_cast<size_t>(lag)] = Autocorrelation(x, lag);
    if (lag >= minLag && lag <= maxLag) strongest = std::max(strongest, r[static_cast<size_t>(lag)]);
  }
  int best = minLag;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    const double v = r[static_cast<size_t>(lag)];
    if (v >= 0.9 * strongest && v >= r[static_cast<size_t>(lag - 1)] && v >= r[static_cast<size_t>(lag + 1)]) {
      best = lag;
      break;
    }
  }
  const double a = r[static_cast<size_t>(best - 1)];
  const double b = r[static_cast<size_t>(best)];
  const double c = r[static_cast<size_t>(best + 1)];
  const double shift = 0.5 * (a - c) / (a - 2 * b + c);
  return kRate / static_cast<float>(best + shift);
}

float Rms(const std::vector<float>& x, size_t from = 0) {
  double sum = 0.0;
  for (size_t i = from; i < x.size(); ++i) sum += static_cast<double>(x[i]) * x[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(x.size() - from)));
}

std::vector<float> Left(const Canvas& c) {
  std::vector<float> left(static_cast<size_t>(c.Frames()));
  for (size_t i = 0; i < left.size(); ++i) left[i] = c.Data()[2 * i];
  return left;
}

TEST(SynthTest, NotesFollowEqualTemperament) {
  EXPECT_FLOAT_EQ(NoteHz(69.0f), 440.0f);
  EXPECT_NEAR(NoteHz(81.0f), 880.0f, 1e-3f);
  EXPECT_NEAR(NoteHz(60.0f), 261.6256f, 1e-3f);
}

TEST(SynthTest, SineTableMatchesTheLibrarySine) {
  float worst = 0.0f;
  for (int i = -3000; i <= 3000; ++i) {
    const float phase = static_cast<float>(i) * 0.001237f;
    worst = std::fmax(worst, std::fabs(SinCycle(phase) - std::sin(2.0f * kPi * phase)));
  }
  EXPECT_LT(worst, 2e-5f);
}

TEST(SynthTest, OscillatorsSoundAtTheirPitch) {
  for (Shape shape : {Shape::kSine, Shape::kTriangle, Shape::kSaw, Shape::kSquare}) {
    Osc osc(shape);
    std::vector<float> x(9600);
    for (float& s : x) s = osc.Next(330.0f);
    EXPECT_NEAR(EstimatePitch(x), 330.0f, 1.5f) << static_cast<int>(shape);
    for (float s : x) ASSERT_LE(std::fabs(s), 1.2f) << static_cast<int>(shape);
  }
}

TEST(SynthTest, PluckedStringIsInTune) {
  // The string's loop filter adds delay of its own; the note must still land on its pitch.
  for (float midi : {45.0f, 69.0f, 84.0f}) {
    Canvas c(Frames(0.3), false);
    Pluck(c, {0.0, 0.3f, midi, 1.0f, 0.0f}, 0.6f);
    const std::vector<float> left = Left(c);
    const std::vector<float> body(left.begin() + 2400, left.end());
    const float hz = EstimatePitch(body);
    EXPECT_NEAR(12.0f * std::log2(hz / NoteHz(midi)), 0.0f, 0.1f) << midi;  // within 10 cents
  }
}

TEST(SynthTest, LowPassKeepsLowsAndCutsHighs) {
  auto through = [](float hz) {
    Svf filter;
    filter.Set(500.0f, 0.707f);
    Osc osc(Shape::kSine);
    std::vector<float> y(9600);
    for (float& s : y) s = filter.Process(osc.Next(hz)).low;
    return Rms(y, 2400) / 0.70710678f;
  };
  EXPECT_NEAR(through(100.0f), 1.0f, 0.05f);
  EXPECT_LT(through(8000.0f), 0.01f);  // two octaves of 12 dB and more
}

TEST(SynthTest, CircularCanvasWrapsAndPlainCanvasDrops) {
  Canvas loop(100, true);
  loop.Add(105, 1.0f, 2.0f);
  loop.Add(-1, 3.0f, 3.0f);
  EXPECT_EQ(loop.Frame(5)[0], 1.0f);
  EXPECT_EQ(loop.Frame(5)[1], 2.0f);
  EXPECT_EQ(loop.Frame(99)[0], 3.0f);
  Canvas plain(100, false);
  plain.Add(105, 1.0f, 1.0f);
  plain.Add(-1, 1.0f, 1.0f);
  for (float s : plain.Data()) EXPECT_EQ(s, 0.0f);
}

// The parts of a build in slices: a silent canvas and a mix made over many stops come out as the
// whole ones, on canvases not a whole number of parts long and with a mix that wraps round a loop.
TEST(SynthTest, SilentCanvasAndMixInSlicesMatchTheWholeOnes) {
  for (const bool circular : {true, false}) {
    const int64_t frames = 100000;  // three parts and a remainder
    std::optional<Canvas> built;
    int stops = 0;
    for (Slices s = SilentCanvasInSlices(frames, circular, built); s.Next();) ++stops;
    ASSERT_TRUE(built.has_value());
    EXPECT_GT(stops, 1);
    EXPECT_EQ(built->Frames(), frames);
    EXPECT_EQ(built->Circular(), circular);
    EXPECT_EQ(built->Data(), Canvas(frames, circular).Data());

    Canvas other(frames - 7, false);
    for (int64_t i = 0; i < other.Frames(); ++i) other.Add(i, std::sin(0.001f * i), std::cos(0.003f * i));
    Canvas whole(frames, circular);
    whole.Add(3, 0.5f, -0.5f);
    built->Add(3, 0.5f, -0.5f);
    whole.Mix(other, frames / 2, 0.7f);
    for (Slices s = MixInSlices(*built, other, frames / 2, 0.7f); s.Next();) {
    }
    EXPECT_EQ(built->Data(), whole.Data()) << (circular ? "circular" : "plain");
  }
}

TEST(SynthTest, EchoOnALoopComesBackAtItsStart) {
  Canvas loop(Frames(1.0), true);
  const int64_t at = Frames(0.9);
  loop.Add(at, 1.0f, 1.0f);
  Echo(loop, 0.2f, 0.3f, 0.5f, false);
  // The first repeat of a click at 0.9 s falls 0.1 s into the next pass of the loop.
  float near = 0.0f;
  for (int64_t i = Frames(0.09); i < Frames(0.11); ++i) near = std::fmax(near, std::fabs(loop.Frame(i)[0]));
  EXPECT_GT(near, 0.01f);
}

TEST(SynthTest, FinishLeavesAClipAtRestAtBothEndsWithItsPeakSet) {
  Canvas c(4800, false);
  for (int64_t i = 0; i < c.Frames(); ++i) c.Add(i, 0.3f + 0.5f * std::sin(0.01f * static_cast<float>(i)), 0.3f);
  Finish(c, 0.6f);
  float peak = 0.0f;
  for (float s : c.Data()) peak = std::fmax(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.6f, 1e-4f);
  EXPECT_EQ(c.Frame(0)[0], 0.0f);
  EXPECT_EQ(c.Frame(c.Frames() - 1)[1], 0.0f);
}

TEST(SynthTest, EnvelopeStartsAndEndsAtZero) {
  const Adsr env{0.01f, 0.1f, 0.5f, 0.2f};
  EXPECT_EQ(env.At(0.0f, 0.3f), 0.0f);
  EXPECT_NEAR(env.At(0.01f, 0.3f), 1.0f, 1e-5f);
  EXPECT_NEAR(env.At(0.29f, 0.3f), 0.5f, 0.01f);
  EXPECT_EQ(env.At(env.Length(0.3f), 0.3f), 0.0f);
  // Released early, during the attack: it falls from where it was, never jumps.
  EXPECT_LT(env.At(0.006f, 0.005f), env.At(0.005f, 0.005f) + 1e-6f);
}

}  // namespace
}  // namespace Quillmoor::synth
