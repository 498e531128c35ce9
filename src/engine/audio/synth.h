// Synthesiser building blocks for the clips the game makes at start-up: oscillators, envelopes, filters,
// noise, a stereo canvas (plain or circular for seamless loops), echo and reverb, and the finishing steps
// that turn a canvas into a click-free AudioClip. Relies only on the standard library; deterministic.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/slices.h"

namespace Quillmoor::synth {

inline constexpr float kRate = static_cast<float>(kAudioSampleRate);
inline constexpr float kPi = 3.14159265358979f;

// Equal temperament, A4 = MIDI 69 = 440 Hz.
float NoteHz(float midi);
inline int64_t Frames(double seconds) { return static_cast<int64_t>(std::llround(seconds * kAudioSampleRate)); }
// The time of a frame, in seconds.
inline float T(int64_t frame) { return static_cast<float>(frame) / kRate; }

// Frames of a stateful process (a note, an echo, a reverb) between two stops of a build in slices:
// a fraction of a millisecond here, a few milliseconds at a phone's pace in the browser.
inline constexpr int64_t kSliceFrames = 1024;
inline bool SliceEndsAfter(int64_t frame) { return (frame + 1) % kSliceFrames == 0; }

namespace detail {
inline constexpr int kSineTableSize = 2048;
// One cycle of sine plus a guard entry, built on first use.
const float* SineTable();
}  // namespace detail

// sin(2π·phase) from a table for any phase (whole cycles are dropped); accurate to about 1e-6 and much
// cheaper than std::sin.
inline float SinCycle(float phase) {
  const float* table = detail::SineTable();
  constexpr auto kSize = static_cast<float>(detail::kSineTableSize);
  float x = (phase - static_cast<float>(static_cast<int64_t>(phase))) * kSize;
  if (x < 0.0f) x += kSize;
  auto i = static_cast<int>(x);
  float frac = x - static_cast<float>(i);
  if (i >= detail::kSineTableSize) {  // rounding can land exactly on the end of the cycle
    i = 0;
    frac = 0.0f;
  }
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// Evaluates a slowly moving control value (an envelope, a cutoff) every 16 frames and interpolates between,
// so that per-note loops do not pay for exp and cos on every sample. f(t) takes seconds from the note start.
template <typename F>
class Control {
 public:
  explicit Control(F f) : f_(f) {}
  float Next() {
    if (left_ == 0) {
      const float t = static_cast<float>(frame_) / kRate;
      from_ = started_ ? to_ : f_(t);
      started_ = true;
      to_ = f_(t + kStep / kRate);
      left_ = kStep;
    }
    const float v = from_ + (to_ - from_) * static_cast<float>(kStep - left_) / kStep;
    --left_;
    ++frame_;
    return v;
  }

 private:
  static constexpr int kStep = 16;
  F f_;
  int64_t frame_ = 0;
  int left_ = 0;
  bool started_ = false;
  float from_ = 0.0f;
  float to_ = 0.0f;
};

struct PanGain {
  float left;
  float right;
};
// pan -1 (left) .. 1 (right), equal power, unit gain on both sides at the centre.
PanGain Pan(float pan);

// Small fixed generator so that every run and compiler makes the same sounds.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next();
  float Uniform();  // [0, 1)
  float Bipolar();  // [-1, 1)
  int Range(int lo, int hiExclusive);

 private:
  uint32_t state_;
};

enum class Shape { kSine, kTriangle, kSaw, kSquare };

// Phase-accumulating oscillator; saw and square are band-limited (polyBLEP) to keep highs clean.
class Osc {
 public:
  explicit Osc(Shape shape, float phase = 0.0f) : shape_(shape), phase_(phase) {}
  float Next(float hz);
  void SetPulseWidth(float width) { width_ = width; }

 private:
  Shape shape_;
  double phase_;
  float width_ = 0.5f;
};

// Exponential fall to -60 dB after `seconds`.
float Decay(float t, float seconds);
// Raised-cosine rise over `seconds` (0 before, 1 after).
float Rise(float t, float seconds);

// Attack, decay to sustain while the note is held for `hold` seconds, then release. Attack and release are
// never shorter than a millisecond, so notes start and end without clicks.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;
  float At(float t, float hold) const;
  float Length(float hold) const { return hold + release; }
};

// Topology-preserving state-variable filter: low, band and high outputs of one 12 dB/octave stage.
class Svf {
 public:
  struct Out {
    float low;
    float band;
    float high;
  };
  void Set(float cutoffHz, float q);
  Out Process(float x);

 private:
  float g_ = 0.0f;
  float k_ = 1.0f;
  float a1_ = 0.0f;
  float a2_ = 0.0f;
  float a3_ = 0.0f;
  float ic1_ = 0.0f;
  float ic2_ = 0.0f;
};

class OnePole {
 public:
  void Set(float cutoffHz);
  float Lowpass(float x);
  float Highpass(float x) { return x - Lowpass(x); }

 private:
  float a_ = 1.0f;
  float z_ = 0.0f;
};

// Stereo float buffer. A circular canvas wraps writes past its end to its start, so that note tails and
// effect tails of a loop land where the loop plays them next.
class Canvas {
 public:
  Canvas(int64_t frames, bool circular);
  // Takes `samples` (2 * frames of them) as its own.
  Canvas(int64_t frames, bool circular, std::vector<float> samples);
  int64_t Frames() const { return frames_; }
  bool Circular() const { return circular_; }
  float* Frame(int64_t frame) { return &data_[static_cast<size_t>(2 * frame)]; }
  const std::vector<float>& Data() const { return data_; }
  std::vector<float>& Data() { return data_; }

  void Add(int64_t frame, float left, float right);
  void Add(int64_t frame, float value, PanGain gain) { Add(frame, value * gain.left, value * gain.right); }
  // pan -1 (left) .. 1 (right), equal power; for loops, take Pan() once and use the Add above.
  void AddPanned(int64_t frame, float value, float pan) { Add(frame, value, Pan(pan)); }
  // Adds another canvas at `offset`, scaled.
  void Mix(const Canvas& other, int64_t offset, float gain);
  // The same for the other's frames [from, to) only: a mix done in parts sums exactly as a whole one.
  void Mix(const Canvas& other, int64_t offset, float gain, int64_t from, int64_t to);

 private:
  int64_t frames_;
  bool circular_;
  std::vector<float> data_;
};

// Feedback delay; pingPong alternates the repeats between the sides. On a circular canvas the tail wraps.
void Echo(Canvas& canvas, float delaySeconds, float feedback, float wet, bool pingPong);
// A small room (parallel combs into allpasses, a slightly different tuning per side); wet 0..1.
void Reverb(Canvas& canvas, float roomSize, float damping, float wet);
// The same three passes a slice at a time (a few thousand frames each), with the same result; the
// canvas must outlive the slices.
Slices EchoInSlices(Canvas& canvas, float delaySeconds, float feedback, float wet, bool pingPong);
Slices ReverbInSlices(Canvas& canvas, float roomSize, float damping, float wet);
Slices FinishInSlices(Canvas& canvas, float peak, float fadeInSeconds = 0.002f, float fadeOutSeconds = 0.01f);
// A silent canvas into `out`, its samples zeroed a part at a time (a loop-length canvas is megabytes),
// and a whole-canvas mix in parts: the same result as the constructor and Mix.
Slices SilentCanvasInSlices(int64_t frames, bool circular, std::optional<Canvas>& out);
Slices MixInSlices(Canvas& into, const Canvas& other, int64_t offset, float gain);

// Gentle 12 dB/octave low-pass over the whole canvas, to take the fizz off noise-based sounds.
void Soften(Canvas& canvas, float cutoffHz);
Slices SoftenInSlices(Canvas& canvas, float cutoffHz);

// Finishing: removes DC (20 Hz high-pass), scales the peak to `peak`, and for a plain canvas fades the first
// and last few milliseconds so the clip starts and ends at rest. A circular canvas keeps its ends joined.
void Finish(Canvas& canvas, float peak, float fadeInSeconds = 0.002f, float fadeOutSeconds = 0.01f);
// channels 1 takes the mean of both sides.
AudioClip ToClip(std::string name, const Canvas& canvas, int channels);
// The same, taking a stereo canvas's samples instead of copying them.
AudioClip ToClip(std::string name, Canvas&& canvas, int channels);

}  // namespace Quillmoor::synth
