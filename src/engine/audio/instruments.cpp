// Instruments: per-note synthesis loops. Envelopes and moving cutoffs run at control rate (synth::Control)
// and pans are taken once per note, which keeps building all the music at start-up quick. Each loop
// stops every kSliceFrames frames, so that a long note (a bar of pad) never holds a frame up.
// Relies on synth.h.
#include "engine/audio/instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Quillmoor::synth {

namespace {

// Renders notes and drum hits frame by frame into a Canvas, each from its own sources, filters and
// envelopes. The coroutines prepare their sound first, then add one frame at a time and hand back
// control whenever SliceEndsAfter says so; the plain functions at the end run the same coroutines
// through in one call. Sounds share only the canvas, which is held by reference and must outlive
// an unfinished coroutine. Oscillators, filters and Controls carry state between frames, so a loop
// steps each of them once per frame. Moving filter cutoffs are recomputed every kRetune frames, at
// i = 0, 16, 32 and so on.
constexpr int kRetune = 16;

// Phase accumulator for FM operators.
struct Phase {
  float value = 0.0f;
  // Returns the phase in cycles before advancing it, so a note's first frame is at phase 0.
  // Subtracting the floor keeps the stored value below 1, so precision does not fade over a long
  // note.
  float Next(float hz) {
    const float v = value;
    value += hz / kRate;
    value -= std::floor(value);
    return v;
  }
};

}  // namespace

// The note is taken by value so that the coroutine keeps its own copy across yields. The envelope
// lambdas capture that copy and env by reference, which works because both live in the coroutine
// frame.
Slices PluckBassInSlices(Canvas& canvas, Note note) {
  const Adsr env{0.004f, 0.35f, 0.55f, 0.06f};
  const float hz = NoteHz(note.midi);
  Osc saw(Shape::kSaw);
  Osc sub(Shape::kSine);
  Svf filter;
  const PanGain pan = Pan(note.pan);
  Control level([&](float t) { return env.At(t, note.hold) * note.velocity; });
  const int64_t start = Frames(note.start);
  const int64_t length = Frames(env.Length(note.hold));
  for (int64_t i = 0; i < length; ++i) {
    // Velocity widens the filter sweep as well as the level, so harder notes are also brighter: at
    // velocity 1 the cutoff is 1780 while Decay is 1 and falls towards 180.
    if (i % kRetune == 0) filter.Set(180.0f + 1600.0f * note.velocity * Decay(static_cast<float>(i) / kRate, 0.3f), 1.1f);
    // Both oscillators run at hz: the sine strengthens the fundamental rather than adding an
    // octave below.
    const float raw = 0.55f * saw.Next(hz) + 0.6f * sub.Next(hz);
    canvas.Add(start + i, filter.Process(raw).low * level.Next(), pan);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices ElectricPianoInSlices(Canvas& canvas, Note note) {
  const Adsr env{0.002f, 1.1f, 0.25f, 0.3f};
  const float hz = NoteHz(note.midi);
  const PanGain pan = Pan(note.pan);
  Control level([&](float t) { return env.At(t, note.hold) * note.velocity; });
  // The constant 0.25 keeps some modulation after the decay, so a held note does not thin out to a
  // bare sine.
  Control index([&](float t) { return 0.25f + 1.6f * note.velocity * Decay(t, 0.7f); });
  Control tineIndex([&](float t) { return 0.9f * Decay(t, 0.05f); });
  Phase carrier;
  Phase modulator;
  Phase tine;
  const int64_t start = Frames(note.start);
  const int64_t length = Frames(env.Length(note.hold));
  for (int64_t i = 0; i < length; ++i) {
    // Phase modulation in cycles: index / 2π turns radians of the classic formula into table phase.
    const float mod = SinCycle(modulator.Next(hz)) * index.Next() + SinCycle(tine.Next(14.0f * hz)) * tineIndex.Next();
    // With both decays at 1 and velocity 1, mod peaks at 1.85 + 0.9 = 2.75 radians, about 0.44 of
    // a cycle. The sum can therefore fall below 0 or pass 1, and SinCycle has to accept both.
    const float v = SinCycle(carrier.Next(hz) + mod * (1.0f / (2.0f * kPi)));
    canvas.Add(start + i, v * level.Next(), pan);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices SoftPadInSlices(Canvas& canvas, Note note) {
  const Adsr env{0.3f, 0.6f, 0.75f, 0.5f};
  const float hz = NoteHz(note.midi);
  std::array<Osc, 3> saws = {Osc(Shape::kSaw, 0.0f), Osc(Shape::kSaw, 0.33f), Osc(Shape::kSaw, 0.66f)};
  // The outer saws sit about 8 cents either side of the note; at 440 Hz each beats against the
  // middle one about twice a second.
  const std::array<float, 3> detune = {1.0f, 1.0045f, 0.9955f};
  Svf filter;
  filter.Set(1100.0f, 0.6f);
  Control level([&](float t) { return env.At(t, note.hold) * note.velocity; });
  // The detuned copies beat differently on each side, which gives the pad its width.
  const float left = 1.0f - 0.3f * note.pan;
  // These gains are linear and do not come from Pan: a pan of 0.5 gives 0.85 left and 1.15 right,
  // and 0 gives 1 on both sides.
  const float right = 1.0f + 0.3f * note.pan;
  const int64_t start = Frames(note.start);
  const int64_t length = Frames(env.Length(note.hold));
  for (int64_t i = 0; i < length; ++i) {
    float raw = 0.0f;
    for (size_t k = 0; k < saws.size(); ++k) raw += saws[k].Next(hz * detune[k]);
    const float v = filter.Process(raw * 0.33f).low * level.Next();
    canvas.Add(start + i, v * left, v * right);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices LeadInSlices(Canvas& canvas, Note note) {
  const Adsr env{0.01f, 0.2f, 0.65f, 0.12f};
  const float hz = NoteHz(note.midi);
  Osc square(Shape::kSquare);
  square.SetPulseWidth(0.35f);
  Osc triangle(Shape::kTriangle);
  Osc vibrato(Shape::kSine);
  Svf filter;
  const PanGain pan = Pan(note.pan);
  Control level([&](float t) { return env.At(t, note.hold) * note.velocity; });
  Control depth([&](float t) { return 0.12f * Rise(t - 0.18f, 0.25f); });
  const int64_t start = Frames(note.start);
  const int64_t length = Frames(env.Length(note.hold));
  for (int64_t i = 0; i < length; ++i) {
    // The factor 0.0578 is ln 2 / 12, the slope of the semitone curve at 0. A full depth of 0.12
    // semitones moves a 440 Hz note by about 3 Hz each way, and both oscillators follow the same
    // f.
    const float f = hz * (1.0f + 0.0578f * depth.Next() * vibrato.Next(5.5f));  // semitones to ratio, near 1
    if (i % kRetune == 0) filter.Set(1400.0f + 2600.0f * Decay(static_cast<float>(i) / kRate, 0.25f), 0.8f);
    const float raw = 0.45f * square.Next(f) + 0.7f * triangle.Next(f);
    canvas.Add(start + i, filter.Process(raw).low * level.Next(), pan);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices PluckInSlices(Canvas& canvas, Note note, float brightness) {
  const float hz = NoteHz(note.midi);
  const float period = kRate / hz;
  // The two spare slots leave room for the interpolated read, which reaches back + 1 samples
  // behind the write position. A period of 100.25 gives size 102, delay 99.75, back 99 and frac
  // 0.75, so the reads are 99 and 100 samples behind, weighted 0.25 and 0.75.
  const auto size = static_cast<size_t>(period) + 2;
  std::vector<float> line(size, 0.0f);
  // Seeding from the pitch makes a repeated note start from the same noise, so rendering is
  // repeatable.
  Rng rng(static_cast<uint32_t>(note.midi * 977.0f) + 17u);
  OnePole excite;
  excite.Set(800.0f + 9000.0f * brightness);
  for (float& s : line) s = excite.Lowpass(rng.Bipolar());
  // Remove the excitation's own offset so the string rings around zero.
  float mean = 0.0f;
  // The loop's two-point average passes a constant offset undamped, so only the feedback factor
  // would wear it down.
  for (float s : line) mean += s;
  mean /= static_cast<float>(size);
  for (float& s : line) s -= mean;
  const PanGain pan = Pan(note.pan);
  const float hold = std::max(note.hold, 0.05f);
  // The level stays up until hold, while the string fades by itself in the delay line; the 0.6 s
  // release then matches the extra 0.6 s in length.
  Control level([&](float t) { return Rise(t, 0.002f) * (t > hold ? Decay(t - hold, 0.6f) : 1.0f) * note.velocity; });
  const int64_t start = Frames(note.start);
  const int64_t length = Frames(hold + 0.6f);
  // This is the loss per trip round the line: 0.994 at brightness 0 and 0.999 at 1. It must stay
  // below 1 for the string to die away, which bounds brightness below 1.2.
  const float feedback = 0.994f + 0.005f * brightness;
  // The two-point average delays by half a sample; read that much sooner to stay in tune.
  const float delay = period - 0.5f;
  const auto back = static_cast<size_t>(delay);
  const float frac = delay - static_cast<float>(back);
  size_t write = 0;
  float previous = 0.0f;
  for (int64_t i = 0; i < length; ++i) {
    // Adding size before subtracting keeps the unsigned index from wrapping below zero.
    const size_t r0 = (write + size - back) % size;
    const size_t r1 = (r0 + size - 1) % size;
    const float delayed = line[r0] * (1.0f - frac) + line[r1] * frac;
    // Averaging neighbouring samples takes more from the high harmonics on every trip, so the tone
    // darkens as it rings. Both reads come before this write, which replaces the oldest slot.
    line[write] = 0.5f * (delayed + previous) * feedback;
    previous = delayed;
    write = (write + 1) % size;
    canvas.Add(start + i, delayed * level.Next(), pan);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices BellInSlices(Canvas& canvas, Note note, float ratio, float brightness) {
  const float hz = NoteHz(note.midi);
  const float ring = std::max(note.hold, 0.1f);
  const PanGain pan = Pan(note.pan);
  Control level([&](float t) { return Rise(t, 0.0015f) * Decay(t, ring) * note.velocity; });
  // The index is already converted to cycles here, so the loop adds it to the phase unscaled. It
  // decays in half the ring time, leaving a purer tone at the end.
  Control index([&](float t) { return (2.2f * brightness * Decay(t, ring * 0.5f) + 0.2f) * (1.0f / (2.0f * kPi)); });
  Phase carrier;
  Phase modulator;
  const int64_t start = Frames(note.start);
  const int64_t length = Frames(ring);
  for (int64_t i = 0; i < length; ++i) {
    const float v = SinCycle(carrier.Next(hz) + index.Next() * SinCycle(modulator.Next(ratio * hz)));
    canvas.Add(start + i, v * level.Next(), pan);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices BrassInSlices(Canvas& canvas, Note note) {
  const Adsr env{0.02f, 0.25f, 0.7f, 0.15f};
  const float hz = NoteHz(note.midi);
  Osc a(Shape::kSaw);
  Osc b(Shape::kSaw, 0.5f);
  Svf filter;
  const PanGain pan = Pan(note.pan);
  Control level([&](float t) { return env.At(t, note.hold); });
  const int64_t start = Frames(note.start);
  const int64_t length = Frames(env.Length(note.hold));
  for (int64_t i = 0; i < length; ++i) {
    // Taken once because the value drives both cutoff and loudness; a second Next call would run
    // the envelope at double speed.
    const float l = level.Next();
    if (i % kRetune == 0) filter.Set(500.0f + 3200.0f * l * note.velocity, 1.2f);
    const float raw = 0.5f * (a.Next(hz) + b.Next(hz * 1.003f));
    canvas.Add(start + i, filter.Process(raw).low * l * note.velocity, pan);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices KickInSlices(Canvas& canvas, double start, float velocity) {
  const int64_t s = Frames(start);
  const int64_t length = Frames(0.4);
  Phase phase;
  OnePole click;
  click.Set(3000.0f);
  Rng rng(7);
  // The pitch drops from 168 Hz towards 48 Hz. Phase accumulates the changing step, so the sweep
  // bends the wave without jumps.
  Control pitch([](float t) { return 48.0f + 120.0f * Decay(t, 0.12f); });
  Control body([&](float t) { return Rise(t, 0.0008f) * Decay(t, 0.38f) * velocity; });
  Control tick([&](float t) { return Rise(t, 0.0008f) * Decay(t, 0.006f) * 0.6f * velocity; });
  for (int64_t i = 0; i < length; ++i) {
    const float v = SinCycle(phase.Next(pitch.Next())) * body.Next() + click.Lowpass(rng.Bipolar()) * tick.Next();
    canvas.Add(s + i, v, v);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices SnareInSlices(Canvas& canvas, double start, float velocity, uint32_t seed) {
  const int64_t s = Frames(start);
  const int64_t length = Frames(0.25);
  // The caller's seed fixes the noise: equal seeds give identical hits, different ones vary them.
  Rng rng(seed);
  Svf band;
  band.Set(2200.0f, 0.7f);
  Osc tone(Shape::kTriangle);
  const PanGain pan = Pan(0.05f);
  Control noiseLevel([&](float t) { return Rise(t, 0.0008f) * Decay(t, 0.18f) * velocity; });
  Control bodyLevel([&](float t) { return Rise(t, 0.0008f) * Decay(t, 0.07f) * 0.6f * velocity; });
  Control pitch([](float t) { return 185.0f - 30.0f * Rise(t, 0.05f); });
  for (int64_t i = 0; i < length; ++i) {
    const Svf::Out n = band.Process(rng.Bipolar());
    const float v = (n.band + 0.3f * n.high) * noiseLevel.Next() + tone.Next(pitch.Next()) * bodyLevel.Next();
    canvas.Add(s + i, v, pan);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices HiHatInSlices(Canvas& canvas, double start, float velocity, bool open, float pan) {
  // Six squares at unrelated pitches make the metallic spread a noise hat lacks.
  static constexpr std::array<float, 6> kPartials = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
  std::array<Osc, 6> oscs = {Osc(Shape::kSquare), Osc(Shape::kSquare), Osc(Shape::kSquare),
                             Osc(Shape::kSquare), Osc(Shape::kSquare), Osc(Shape::kSquare)};
  Svf high;
  high.Set(7500.0f, 0.9f);
  // An open hat differs only in its decay, and a later closed hat does not cut it short.
  const float decay = open ? 0.3f : 0.05f;
  const PanGain gain = Pan(pan);
  // Dividing by 6 keeps the sum of the six squares within the range of one.
  Control level([&](float t) { return Rise(t, 0.0005f) * Decay(t, decay) * velocity / 6.0f; });
  const int64_t s = Frames(start);
  const int64_t length = Frames(decay * 1.2f);
  for (int64_t i = 0; i < length; ++i) {
    float raw = 0.0f;
    // Scaled by 1.7, the fundamentals run from about 349 to 1360 Hz, far below the high-pass
    // cutoff, so mostly their upper harmonics are heard.
    for (size_t k = 0; k < oscs.size(); ++k) raw += oscs[k].Next(kPartials[k] * 1.7f);
    canvas.Add(s + i, high.Process(raw).high * level.Next(), gain);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

Slices ShakerInSlices(Canvas& canvas, double start, float velocity, uint32_t seed, float pan) {
  Rng rng(seed);
  Svf band;
  band.Set(6000.0f, 1.2f);
  const PanGain gain = Pan(pan);
  // The 0.02 s rise is far slower than the other drums' and gives a swish instead of a hit.
  Control level([&](float t) { return Rise(t, 0.02f) * Decay(t, 0.09f) * velocity; });
  const int64_t s = Frames(start);
  const int64_t length = Frames(0.09);
  for (int64_t i = 0; i < length; ++i) {
    canvas.Add(s + i, band.Process(rng.Bipolar()).band * level.Next(), gain);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

// In these plain forms the whole sound is on the canvas when the call returns, with no pause
// between slices.
void PluckBass(Canvas& canvas, const Note& note) { PluckBassInSlices(canvas, note).RunAll(); }
void ElectricPiano(Canvas& canvas, const Note& note) { ElectricPianoInSlices(canvas, note).RunAll(); }
void SoftPad(Canvas& canvas, const Note& note) { SoftPadInSlices(canvas, note).RunAll(); }
void Lead(Canvas& canvas, const Note& note) { LeadInSlices(canvas, note).RunAll(); }
void Pluck(Canvas& canvas, const Note& note, float brightness) { PluckInSlices(canvas, note, brightness).RunAll(); }
void Bell(Canvas& canvas, const Note& note, float ratio, float brightness) { BellInSlices(canvas, note, ratio, brightness).RunAll(); }
void Brass(Canvas& canvas, const Note& note) { BrassInSlices(canvas, note).RunAll(); }
void Kick(Canvas& canvas, double start, float velocity) { KickInSlices(canvas, start, velocity).RunAll(); }
void Snare(Canvas& canvas, double start, float velocity, uint32_t seed) { SnareInSlices(canvas, start, velocity, seed).RunAll(); }
void HiHat(Canvas& canvas, double start, float velocity, bool open, float pan) {
  HiHatInSlices(canvas, start, velocity, open, pan).RunAll();
}
void Shaker(Canvas& canvas, double start, float velocity, uint32_t seed, float pan) {
  ShakerInSlices(canvas, start, velocity, seed, pan).RunAll();
}

}  // namespace Quillmoor::synth
