// Synthesiser building blocks: the arithmetic behind synth.h.
// Relies only on <cmath>; buffers for delays and filters are allocated while building clips, never later.
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

namespace Quillmoor::synth {

// Computes the samples that generated sounds are built from. Oscillators, envelopes and filters
// work one sample at a time and carry state between calls, so samples must be fed in order. Notes
// are summed into a Canvas, effects then rewrite it in place, and ToClip turns the result into an
// AudioClip. The effects and Finish share one coroutine that walks the canvas and warms up their
// state for loops; their plain forms run the sliced form to its end. A suspended slice holds
// references to its canvases, which must stay alive until it is done.
float NoteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

namespace detail {

// One entry more than the cycle needs: the last repeats the first, so a reader can interpolate
// between entries i and i + 1 without wrapping. The table is built once, on the first call.
const float* SineTable() {
  static const std::array<float, kSineTableSize + 1> table = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i) {
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineTableSize));
    }
    return t;
  }();
  return table.data();
}

}  // namespace detail

// Equal-power law: pan maps to an angle from 0 to a quarter turn, and the factor of root two makes
// the centre unity. Pan 0 gives about (1, 1), pan -1 gives (1.414, 0); the squares add up to 2
// throughout.
PanGain Pan(float pan) {
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
  return {std::cos(angle) * 1.41421356f, std::sin(angle) * 1.41421356f};
}

// Zero maps to zero, so the state must start nonzero. The same seed gives the same sequence, which
// keeps rendered noise repeatable.
uint32_t Rng::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
// and rounding cannot produce 1.
float Rng::Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

float Rng::Bipolar() { return 2.0f * Uniform() - 1.0f; }

int Rng::Range(int lo, int hiExclusive) {
  assert(hiExclusive > lo);
  return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiExclusive - lo));
}

namespace {

// Residual of a unit step smoothed over one sample around the discontinuity at phase 0.
float PolyBlep(float t, float dt) {
  // Just after the edge the residual climbs from -1 to 0. With dt 0.01 and t 0.005, t becomes 0.5
  // and the result is -0.25.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  // Just before the edge it climbs from 0 towards 1. Subtracted from the saw, the two halves bring
  // both sides of the jump to 0, where the bare wave would leap from 1 to -1.
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

}  // namespace

float Osc::Next(float hz) {
  // Capping the step at half a cycle keeps the two PolyBlep zones from overlapping and lets a
  // single subtraction wrap the phase below.
  const float dt = std::min(hz / kRate, 0.5f);
  const auto t = static_cast<float>(phase_);
  float v = 0.0f;
  switch (shape_) {
    case Shape::kSine:
      v = SinCycle(t);
      break;
    case Shape::kTriangle:
      // No edge correction here: the triangle runs from -1 at phase 0 to 1 at 0.5 and back, so its
      // value has no jump.
      v = 1.0f - 4.0f * std::fabs(t - 0.5f);
      break;
    case Shape::kSaw:
      v = 2.0f * t - 1.0f - PolyBlep(t, dt);
      break;
    case Shape::kSquare: {
      // Both the level and the falling edge's correction come from the phase since the falling edge, so a
      // rounding at the edge cannot pair a high level with a low-going correction.
      float t2 = t - width_;
      if (t2 < 0.0f) t2 += 1.0f;
      // A tiny negative t2 plus 1 can round to exactly 1.0f; this puts it back at 0, on the
      // falling edge.
      if (t2 >= 1.0f) t2 -= 1.0f;
      // With width 0.25, phase 0.1 gives t2 0.85, at or above 0.75, so high; phase 0.5 gives t2
      // 0.25, so low.
      v = t2 >= 1.0f - width_ ? 1.0f : -1.0f;
      v += PolyBlep(t, dt);
      v -= PolyBlep(t2, dt);
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return v;
}

// The constant is ln 1000, so `seconds` is the time to fall to 0.001, or -60 dB, not a time
// constant.
float Decay(float t, float seconds) {
  if (t <= 0.0f) return 1.0f;
  return std::exp(-6.9077553f * t / seconds);
}

float Rise(float t, float seconds) {
  if (t <= 0.0f) return 0.0f;
  if (t >= seconds) return 1.0f;
  return 0.5f - 0.5f * std::cos(kPi * t / seconds);
}

float Adsr::At(float t, float hold) const {
  // The one-millisecond floors avoid division by zero and soften the edges of envelopes set to 0.
  const float a = std::max(attack, 0.001f);
  const float r = std::max(release, 0.001f);
  auto held = [&](float x) {
    if (x < a) return Rise(x, a);
    return sustain + (1.0f - sustain) * Decay(x - a, std::max(decay, 0.001f));
  };
  if (t < 0.0f) return 0.0f;
  if (t < hold) return held(t);
  const float since = t - hold;
  if (since >= r) return 0.0f;
  // The release starts from the level reached at hold, not from sustain, so a note let go early
  // does not jump. With attack 0.1 and hold 0.05 the level is 0.5 and falls from there; a hold of
  // 0 stays silent.
  return held(hold) * (1.0f - Rise(since, r));
}

void Svf::Set(float cutoffHz, float q) {
  // The tangent grows without bound towards half the sample rate, so the cutoff stops short of it.
  // The floor on q below keeps the damping k_ finite.
  const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kRate);
  g_ = std::tan(kPi * fc / kRate);
  k_ = 1.0f / std::max(q, 0.05f);
  a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

// Solves both integrators for the current sample, then updates their states. The results are
// low-pass, band-pass and high-pass in that order; low + k_ * band + high gives back the input.
Svf::Out Svf::Process(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

// For a positive cutoff the coefficient lies between 0 and 1, so Lowpass moves part of the way to
// its input and cannot overshoot.
void OnePole::Set(float cutoffHz) { a_ = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kRate); }

float OnePole::Lowpass(float x) {
  z_ += a_ * (x - z_);
  return z_;
}

Canvas::Canvas(int64_t frames, bool circular)
    : frames_(frames), circular_(circular), data_(static_cast<size_t>(2 * frames), 0.0f) {
  assert(frames > 0);
}

void Canvas::Add(int64_t frame, float left, float right) {
  if (circular_) {
    // The remainder keeps the sign of the frame, hence the correction: on 100 frames, -1 becomes
    // 99 and 250 becomes 50. This is how a note's tail lands at the start of a loop.
    frame %= frames_;
    if (frame < 0) frame += frames_;
  } else if (frame < 0 || frame >= frames_) {
    return;
  }
  data_[static_cast<size_t>(2 * frame)] += left;
  data_[static_cast<size_t>(2 * frame + 1)] += right;
}


Canvas::Canvas(int64_t frames, bool circular, std::vector<float> samples)
    : frames_(frames), circular_(circular), data_(std::move(samples)) {
  assert(frames > 0 && data_.size() == static_cast<size_t>(2 * frames));
}

void Canvas::Mix(const Canvas& other, int64_t offset, float gain) { Mix(other, offset, gain, 0, other.frames_); }

void Canvas::Mix(const Canvas& other, int64_t offset, float gain, int64_t from, int64_t to) {
  // Only the source range is clipped here, so `to` may lie past the end, as MixInSlices relies on.
  // Add wraps or drops the destination frames.
  for (int64_t i = std::max<int64_t>(from, 0); i < std::min(to, other.frames_); ++i) {
    Add(offset + i, other.data_[static_cast<size_t>(2 * i)] * gain, other.data_[static_cast<size_t>(2 * i + 1)] * gain);
  }
}

namespace {

// Plain zeroing and summing costs less a frame than a stateful process: many more between stops.
constexpr int64_t kCopySliceFrames = 16 * kSliceFrames;

}  // namespace

// `out` is set only in the last slice, so it must not be read before Next has returned false.
Slices SilentCanvasInSlices(int64_t frames, bool circular, std::optional<Canvas>& out) {
  const size_t total = static_cast<size_t>(2 * frames);
  std::vector<float> samples;
  samples.reserve(total);  // taken, not touched: the zeroing is the cost
  while (samples.size() < total) {
    samples.resize(std::min(total, samples.size() + static_cast<size_t>(2 * kCopySliceFrames)), 0.0f);
    if (samples.size() < total) co_yield Slice{};
  }
  out.emplace(frames, circular, std::move(samples));
}

Slices MixInSlices(Canvas& into, const Canvas& other, int64_t offset, float gain) {
  for (int64_t at = 0; at < other.Frames(); at += kCopySliceFrames) {
    into.Mix(other, offset, gain, at, at + kCopySliceFrames);
    if (at + kCopySliceFrames < other.Frames()) co_yield Slice{};
  }
}

namespace {

// Runs a stateful stereo process over the canvas. On a circular canvas the end of the loop is run through
// first, to bring the state to where the loop's end leaves it, then the whole loop for real, so that tails
// cross the loop point unbroken. `memorySeconds` is how long the process takes to forget its input by
// 100 dB; the warm-up covers that much (or the whole loop, if shorter). In slices; the process must
// outlive them.
template <typename Process>
Slices RunStereoInSlices(Canvas& canvas, double memorySeconds, Process& process) {
  if (canvas.Circular()) {
    const int64_t warm = std::min(canvas.Frames(), Frames(memorySeconds));
    // The warm-up works on copies and discards the results; writing them back would make the real
    // pass process the loop's end twice. For a 10 s loop and 3 s of memory it runs seconds 7 to
    // 10, then 0 to 10.
    for (int64_t i = canvas.Frames() - warm; i < canvas.Frames(); ++i) {
      float l = canvas.Frame(i)[0];
      float r = canvas.Frame(i)[1];
      process(l, r);
      if (SliceEndsAfter(i)) co_yield Slice{};
    }
  }
  for (int64_t i = 0; i < canvas.Frames(); ++i) {
    float* f = canvas.Frame(i);
    process(f[0], f[1]);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

// Read must come before Write in each step; it then returns the value written `length` steps
// earlier.
class Delay {
 public:
  explicit Delay(int length) : buffer_(static_cast<size_t>(std::max(length, 1)), 0.0f) {}
  float Read() const { return buffer_[index_]; }
  void Write(float v) {
    buffer_[index_] = v;
    if (++index_ == buffer_.size()) index_ = 0;
  }

 private:
  std::vector<float> buffer_;
  size_t index_ = 0;
};

class Comb {
 public:
  Comb(int length, float feedback, float damping) : delay_(length), feedback_(feedback), damping_(damping) {}
  float Process(float x) {
    const float out = delay_.Read();
    // Low-passes what is fed back, so later repeats grow duller. Damping 0 leaves them bright;
    // damping 1 holds the store at 0 and ends the feedback.
    store_ = out * (1.0f - damping_) + store_ * damping_;
    delay_.Write(x + store_ * feedback_);
    return out;
  }

 private:
  Delay delay_;
  float feedback_;
  float damping_;
  float store_ = 0.0f;
};

class Allpass {
 public:
  explicit Allpass(int length) : delay_(length) {}
  float Process(float x) {
    const float buffered = delay_.Read();
    delay_.Write(x + buffered * 0.5f);
    // A lone 1 comes out as -1 at once, then as 1, 0.5, 0.25 at intervals of the delay length,
    // which thickens the combs' echoes.
    return buffered - x;
  }

 private:
  Delay delay_;
};

// Keeps a delay's duration when the rate differs: 1116 frames at 44100 Hz become 1214 at 48000 Hz.
int Scaled(int frames44k) { return static_cast<int>(static_cast<float>(frames44k) * kRate / 44100.0f); }

}  // namespace

Slices EchoInSlices(Canvas& canvas, float delaySeconds, float feedback, float wet, bool pingPong) {
  const int length = static_cast<int>(delaySeconds * kRate);
  Delay left(length);
  Delay right(length);
  OnePole toneL;
  OnePole toneR;
  // Repeats lose their top, as a tape echo's do, which keeps them behind the dry sound.
  toneL.Set(4500.0f);
  toneR.Set(4500.0f);
  // Each repeat is at most `feedback` of the one before.
  const double memory = delaySeconds * 11.5 / -std::log(std::clamp(static_cast<double>(feedback), 1e-3, 0.99));
  auto process = [&](float& l, float& r) {
    const float dl = left.Read();
    const float dr = right.Read();
    if (pingPong) {
      // Only the left line takes the input, as a mono sum, and each line feeds the other: repeats
      // come left after one delay, right after two, left after three.
      left.Write(toneL.Lowpass(0.5f * (l + r) + dr * feedback));
      right.Write(toneR.Lowpass(dl * feedback));
    } else {
      left.Write(toneL.Lowpass(l + dl * feedback));
      right.Write(toneR.Lowpass(r + dr * feedback));
    }
    l += dl * wet;
    r += dr * wet;
  };
  for (Slices pass = RunStereoInSlices(canvas, memory + delaySeconds, process); pass.Next();) co_yield Slice{};
}

void Echo(Canvas& canvas, float delaySeconds, float feedback, float wet, bool pingPong) {
  EchoInSlices(canvas, delaySeconds, feedback, wet, pingPong).RunAll();
}

Slices ReverbInSlices(Canvas& canvas, float roomSize, float damping, float wet) {
  static constexpr std::array<int, 6> kCombs = {1116, 1188, 1277, 1356, 1422, 1557};
  static constexpr std::array<int, 3> kAllpasses = {556, 441, 341};
  constexpr int kSpread = 23;
  const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
  // The longest comb loses the least per second: its decay sets how long the room remembers.
  const double combSeconds = Scaled(kCombs.back() + kSpread) / static_cast<double>(kRate);
  // Uses the last comb as the longest, so kCombs must stay in ascending order. Room size 0.5 gives
  // feedback 0.84, about 66 passes of 35.8 ms, or roughly 2.4 s.
  const double memory = combSeconds * 11.5 / -std::log(static_cast<double>(feedback));
  std::vector<Comb> combsL;
  std::vector<Comb> combsR;
  std::vector<Allpass> allL;
  std::vector<Allpass> allR;
  for (int c : kCombs) {
    combsL.emplace_back(Scaled(c), feedback, damping);
    // The right channel's lines are slightly longer, so the two sides differ even though both
    // receive the same mono input.
    combsR.emplace_back(Scaled(c + kSpread), feedback, damping);
  }
  for (int a : kAllpasses) {
    allL.emplace_back(Scaled(a));
    allR.emplace_back(Scaled(a + kSpread));
  }
  const float input = 0.015f * 8.0f / static_cast<float>(kCombs.size());
  auto process = [&](float& l, float& r) {
    const float in = (l + r) * input;
    float outL = 0.0f;
    float outR = 0.0f;
    // Combs run in parallel and are summed; the allpasses that follow run in series on that sum.
    for (size_t i = 0; i < combsL.size(); ++i) {
      outL += combsL[i].Process(in);
      outR += combsR[i].Process(in);
    }
    for (size_t i = 0; i < allL.size(); ++i) {
      outL = allL[i].Process(outL);
      outR = allR[i].Process(outR);
    }
    l += outL * wet;
    r += outR * wet;
  };
  for (Slices pass = RunStereoInSlices(canvas, memory, process); pass.Next();) co_yield Slice{};
}

void Reverb(Canvas& canvas, float roomSize, float damping, float wet) {
  ReverbInSlices(canvas, roomSize, damping, wet).RunAll();
}

Slices SoftenInSlices(Canvas& canvas, float cutoffHz) {
  // Poles 0 and 1 serve the left channel, 2 and 3 the right; two in a row give a steeper slope
  // than one.
  std::array<OnePole, 4> poles{};
  for (OnePole& p : poles) p.Set(cutoffHz);
  auto process = [&](float& l, float& r) {
    l = poles[1].Lowpass(poles[0].Lowpass(l));
    r = poles[3].Lowpass(poles[2].Lowpass(r));
  };
  for (Slices pass = RunStereoInSlices(canvas, 0.05, process); pass.Next();) co_yield Slice{};
}

void Soften(Canvas& canvas, float cutoffHz) { SoftenInSlices(canvas, cutoffHz).RunAll(); }

Slices FinishInSlices(Canvas& canvas, float peak, float fadeInSeconds, float fadeOutSeconds) {
  OnePole dcL;
  OnePole dcR;
  dcL.Set(20.0f);
  dcR.Set(20.0f);
  auto process = [&](float& l, float& r) {
    l = dcL.Highpass(l);
    r = dcR.Highpass(r);
  };
  // The offset goes before the peak is measured; otherwise it would count towards the peak and
  // skew the gain.
  for (Slices pass = RunStereoInSlices(canvas, 0.2, process); pass.Next();) co_yield Slice{};
  std::vector<float>& data = canvas.Data();
  float highest = 0.0f;
  for (size_t i = 0; i < data.size(); ++i) {
    highest = std::max(highest, std::fabs(data[i]));
    if ((i + 1) % (2 * kCopySliceFrames) == 0) co_yield Slice{};
  }
  // A silent canvas skips the division. Otherwise a highest sample of 0.45 and a peak of 0.9 give
  // a gain of 2.
  if (highest > 0.0f) {
    const float gain = peak / highest;
    for (size_t i = 0; i < data.size(); ++i) {
      data[i] *= gain;
      if ((i + 1) % (2 * kCopySliceFrames) == 0) co_yield Slice{};
    }
  }
  // Fading a loop would leave a dip at every pass through the loop point.
  if (canvas.Circular()) co_return;
  const int64_t in = std::min(Frames(fadeInSeconds), canvas.Frames());
  const int64_t out = std::min(Frames(fadeOutSeconds), canvas.Frames());
  for (int64_t i = 0; i < in; ++i) {
    const float g = Rise(static_cast<float>(i), static_cast<float>(in));
    canvas.Frame(i)[0] *= g;
    canvas.Frame(i)[1] *= g;
  }
  for (int64_t i = 0; i < out; ++i) {
    const float g = Rise(static_cast<float>(i), static_cast<float>(out));
    // Runs backwards from the last frame, which gets gain 0. On a short canvas both fades may
    // overlap, and their gains then multiply.
    float* f = canvas.Frame(canvas.Frames() - 1 - i);
    f[0] *= g;
    f[1] *= g;
  }
}

void Finish(Canvas& canvas, float peak, float fadeInSeconds, float fadeOutSeconds) {
  FinishInSlices(canvas, peak, fadeInSeconds, fadeOutSeconds).RunAll();
}

AudioClip ToClip(std::string name, const Canvas& canvas, int channels) {
  assert(channels == 1 || channels == 2);
  if (channels == 2) return AudioClip(std::move(name), 2, canvas.Data());
  std::vector<float> mono(static_cast<size_t>(canvas.Frames()));
  const std::vector<float>& data = canvas.Data();
  // Averaging keeps a centred sound at its level, while one present in a single channel drops to
  // half.
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (data[2 * i] + data[2 * i + 1]);
  return AudioClip(std::move(name), 1, std::move(mono));
}

// Stereo takes over the canvas's buffer without copying, so the canvas must not be used
// afterwards; mono needs a new buffer and goes through the copying overload.
AudioClip ToClip(std::string name, Canvas&& canvas, int channels) {
  if (channels == 2) return AudioClip(std::move(name), 2, std::move(canvas.Data()));
  return ToClip(std::move(name), static_cast<const Canvas&>(canvas), channels);
}

}  // namespace Quillmoor::synth
