// Recipes of the game's sound effects: short synthesis programs over the engine's synthesiser.
// Relies on engine/audio synth and instruments; peaks are set per clip so that frequent sounds stay soft.
#include "sound/sound_effects.h"

#include "sound/feedback_sounds.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/audio/instruments.h"
#include "engine/audio/synth.h"

namespace Quillmoor {

using namespace synth;

namespace {

// Short noise grains with a falling density: the crackle of something breaking into pieces.
Slices CrackleInSlices(Canvas& c, uint32_t seed, float seconds, int grains, float lowHz, float highHz, float level) {
  // The seed fixes the whole pattern, so a clip comes out the same on each build. Callers pass a
  // seed different from the one behind their own noise (23 and 29 in MakeNormalBreak), or both
  // layers would draw the same sequence.
  Rng rng(seed);
  for (int g = 0; g < grains; ++g) {
    const float u = rng.Uniform();
    // Squaring pulls grains forward: u = 0.5 lands at a quarter of `seconds`, which is 0.04 s when
    // `seconds` is 0.16.
    const float at = seconds * u * u;  // denser at the start
    const float length = 0.001f + 0.004f * rng.Uniform();
    const float pan = 0.8f * rng.Bipolar();
    // The same u that places the grain also quietens it, so late grains are weaker: the last
    // factor is 1.0 at u = 0 and 0.3 at u = 1.
    const float gain = level * (0.4f + 0.6f * rng.Uniform()) * (1.0f - 0.7f * u);
    // A new filter for each grain, so nothing of the previous grain rings on into this one.
    Svf band;
    band.Set(lowHz + (highHz - lowHz) * rng.Uniform(), 1.5f);
    const int64_t start = Frames(at);
    for (int64_t i = 0; i < Frames(length); ++i) {
      const float env = Rise(T(i), 0.0004f) * Decay(T(i), length);
      // The noise is drawn from the same generator as the grain's parameters. Changing the length
      // of one grain, or the order of the draws, therefore changes every grain after it.
      c.AddPanned(start + i, band.Process(rng.Bipolar()).band * env * gain, pan);
    }
    co_yield Slice{};  // a grain is a few hundred frames
  }
}

// A sine whose pitch falls from `fromHz` to `toHz`: the thump under breaks and explosions.
Slices ThumpInSlices(Canvas& c, float fromHz, float toHz, float sweep, float seconds, float level) {
  // Phase is counted in cycles and summed frame by frame. Working out the sine from t and the
  // current pitch would go wrong here, because the pitch moves during the sound.
  double phase = 0.0;
  // Runs a tenth past the decay time and starts at frame 0 of the canvas. Callers leave room for
  // that: the explosion's 0.7 s thump takes 0.77 s of a 1.5 s canvas.
  for (int64_t i = 0; i < Frames(seconds * 1.1f); ++i) {
    const float t = T(i);
    const float hz = toHz + (fromHz - toHz) * Decay(t, sweep);
    c.AddPanned(i, std::sin(2.0f * kPi * static_cast<float>(phase)) * Rise(t, 0.001f) * Decay(t, seconds) * level, 0.0f);
    phase += hz / kRate;
    // Only the fraction of a cycle matters to the sine. Keeping the phase below 1 preserves its
    // precision in the cast to float above.
    phase -= std::floor(phase);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
}

// Each recipe is a coroutine: its canvas, oscillators and generators live in the coroutine between
// slices, and `out` is held by reference, so the caller's optional must outlive the returned
// Slices. `out` is set by the last statement, after every layer and the finishing pass have run.
Slices MakeButton(std::optional<AudioClip>& out) {
  Canvas c(Frames(0.07), false);
  double phase = 0.0;
  Rng rng(11);
  OnePole soft;
  soft.Set(3500.0f);
  for (int64_t i = 0; i < c.Frames(); ++i) {
    const float t = T(i);
    const float hz = 900.0f + 500.0f * Decay(t, 0.01f);
    const float pop = std::sin(2.0f * kPi * static_cast<float>(phase)) * Decay(t, 0.045f);
    const float tap = soft.Lowpass(rng.Bipolar()) * Decay(t, 0.004f) * 0.5f;
    c.AddPanned(i, (pop + tap) * Rise(t, 0.0008f), 0.0f);
    // The phase is not wrapped here: 0.07 s at no more than 1400 Hz is under 98 cycles, too few to
    // cost the float cast any precision that matters.
    phase += hz / kRate;
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  // The helper is a coroutine of its own. This loop runs it to its end and passes each of its
  // stops on to the caller, so that a long pass does not become one long slice.
  for (Slices pass = FinishInSlices(c, 0.4f); pass.Next();) co_yield Slice{};
  // Everything in this clip is placed at pan 0, so a single channel is enough.
  out.emplace(ToClip("button", c, 1));
}

Slices MakePlayerJump(std::optional<AudioClip>& out) {
  Canvas c(Frames(0.24), false);
  Osc tone(Shape::kTriangle);
  Osc body(Shape::kSine);
  Svf soft;
  soft.Set(2400.0f, 0.7f);
  for (int64_t i = 0; i < c.Frames(); ++i) {
    const float t = T(i);
    // A quick upward glide with a decaying wobble: the spring of the bounce.
    const float wobble = 1.0f + 0.05f * std::sin(2.0f * kPi * 26.0f * t) * Decay(t, 0.16f);
    // One minus the decay turns a fall into a rise: 240 Hz while Decay is 1, nearing 520 Hz as it
    // goes to 0, with the wobble scaling the result by at most 5 percent either way.
    const float hz = (240.0f + 280.0f * (1.0f - Decay(t, 0.12f))) * wobble;
    const float v = 0.55f * tone.Next(hz) + 0.6f * body.Next(hz);
    const float env = Rise(t, 0.003f) * Decay(t, 0.22f);
    c.AddPanned(i, soft.Process(v).low * env, 0.0f);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  // The thump is added onto the bounce already in the canvas, and must come before the finishing
  // pass so that this pass works on the sum.
  for (Slices pass = ThumpInSlices(c, 160.0f, 90.0f, 0.03f, 0.06f, 0.35f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.38f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("playerJump", c, 1));
}

Slices MakeNormalBreak(std::optional<AudioClip>& out) {
  // Short and crisp: a smash run plays a dozen of these a second, so the tail is kept brief and
  // the crack up front carries it.
  Canvas c(Frames(0.28), false);
  Rng rng(23);
  Svf band;
  for (int64_t i = 0; i < c.Frames(); ++i) {
    const float t = T(i);
    // The cutoff moves slowly enough to be reset only once in 16 frames. Frame 0 is one of them,
    // so the filter is tuned before its first sample.
    if (i % 16 == 0) band.Set(900.0f + 3200.0f * Decay(t, 0.06f), 0.9f);
    const Svf::Out n = band.Process(rng.Bipolar());
    const float env = Rise(t, 0.0008f) * Decay(t, 0.09f);
    c.AddPanned(i, (n.band + 0.35f * n.high) * env, 0.0f);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  for (Slices pass = CrackleInSlices(c, 29, 0.16f, 34, 1800.0f, 6500.0f, 1.0f); pass.Next();) co_yield Slice{};
  for (Slices pass = ThumpInSlices(c, 190.0f, 80.0f, 0.03f, 0.1f, 0.75f); pass.Next();) co_yield Slice{};
  // The order matters: burst, crackle and thump are all in the canvas before it is softened, and
  // the finishing pass sees the softened mix.
  for (Slices pass = SoftenInSlices(c, 11000.0f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.5f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("normalBreakStack", std::move(c), 2));
}

Slices MakeImmortalBreak(std::optional<AudioClip>& out) {
  Canvas c(Frames(1.1), false);
  Rng rng(31);
  Svf band;
  // The burst fills only the first 0.35 s of the 1.1 s canvas; the rest is left to the shards and
  // the reverb.
  for (int64_t i = 0; i < Frames(0.35); ++i) {
    const float t = T(i);
    if (i % 16 == 0) band.Set(500.0f + 3000.0f * Decay(t, 0.12f), 0.8f);
    const Svf::Out n = band.Process(rng.Bipolar());
    c.AddPanned(i, (n.band + 0.3f * n.high) * Rise(t, 0.001f) * Decay(t, 0.22f) * 1.1f, 0.0f);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  for (Slices pass = CrackleInSlices(c, 37, 0.3f, 60, 2000.0f, 7000.0f, 1.0f); pass.Next();) co_yield Slice{};
  for (Slices pass = ThumpInSlices(c, 140.0f, 45.0f, 0.06f, 0.3f, 1.0f); pass.Next();) co_yield Slice{};
  // Glass shards: inharmonic bells at random high pitches, scattered in time and across the field.
  for (int s = 0; s < 9; ++s) {
    // The shards go on drawing from the generator that made the burst, so a longer or shorter
    // burst gives different shards. The crackle has its own generator and does not disturb them.
    Note shard;
    // Multiplying two draws gathers the shards near the start: 0.5 and 0.5 give 0.0625 s. With
    // draws up to 1, the latest start (0.25 s) plus the longest hold (0.8 s) is 1.05 s, just
    // inside the canvas.
    shard.start = 0.25 * rng.Uniform() * rng.Uniform();
    shard.hold = 0.35f + 0.45f * rng.Uniform();
    shard.midi = 86.0f + 14.0f * rng.Uniform();
    shard.velocity = 0.18f + 0.14f * rng.Uniform();
    shard.pan = 0.9f * rng.Bipolar();
    for (Slices pass = BellInSlices(c, shard, 2.76f); pass.Next();) co_yield Slice{};
  }
  for (Slices pass = SoftenInSlices(c, 11000.0f); pass.Next();) co_yield Slice{};
  for (Slices pass = ReverbInSlices(c, 0.55f, 0.4f, 0.5f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.62f, 0.002f, 0.05f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("immortalBreakStack", std::move(c), 2));
}

Slices MakeCoin(std::optional<AudioClip>& out) {
  Canvas c(Frames(0.5), false);
  // B5 then E6: a short grace note leading into the ringing one. Each note has its own envelope so the
  // hand-over is a quick crossfade, not a cut.
  struct Part {
    float midi;
    float start;
    float hold;
    float ring;
  };
  // The second note starts at 0.058 s, 2 ms before the first one's hold ends at 0.06 s, which
  // makes the overlap. It runs for 0.33 * 1.2 = 0.396 s, so it stops at 0.454 s of the 0.5 s
  // canvas.
  const Part parts[2] = {{83.0f, 0.0f, 0.06f, 0.015f}, {88.0f, 0.058f, 0.0f, 0.33f}};
  for (const Part& part : parts) {
    const float hz = NoteHz(part.midi);
    // Oscillators and filter are made anew for each note. The notes overlap in time and are
    // summed, so they can't share state.
    Osc square(Shape::kSquare);
    Osc sine(Shape::kSine);
    Svf soft;
    soft.Set(5500.0f, 0.7f);
    const int64_t from = Frames(part.start);
    for (int64_t i = 0; i < Frames(part.hold + part.ring * 1.2f); ++i) {
      const float t = T(i);
      // With a hold of 0, as in the second note, the first branch is never taken and the note
      // decays from its first frame.
      const float env = Rise(t, 0.0015f) * (t < part.hold ? 1.0f : Decay(t - part.hold, part.ring));
      const float v = 0.35f * square.Next(hz) + 0.7f * sine.Next(hz);
      c.AddPanned(from + i, soft.Process(v).low * env, 0.0f);
      if (SliceEndsAfter(i)) co_yield Slice{};
    }
  }
  for (Slices pass = EchoInSlices(c, 0.075f, 0.25f, 0.18f, false); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.42f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("collectCoinItem", c, 1));
}

Slices MakeExplosion(std::optional<AudioClip>& out) {
  Canvas c(Frames(1.5), false);
  // Two generators with different seeds keep the noise of the two sides unrelated, which makes the
  // blast wide. One seed for both would pull it towards the centre.
  Rng left(41);
  Rng right(43);
  Svf filterL;
  Svf filterR;
  for (int64_t i = 0; i < Frames(1.35); ++i) {
    const float t = T(i);
    if (i % 16 == 0) {
      // Falls from 4980 Hz towards 180 Hz, so the blast opens bright and ends as a rumble. The
      // right side is tuned 7 percent higher to set the two further apart.
      const float cutoff = 180.0f + 4800.0f * Decay(t, 0.5f);
      filterL.Set(cutoff, 0.8f);
      filterR.Set(cutoff * 1.07f, 0.8f);
    }
    // The last factor drops quickly from 1 to 0.6, putting a punch at the front of the long decay.
    const float env = Rise(t, 0.002f) * Decay(t, 1.2f) * (0.6f + 0.4f * Decay(t, 0.15f));
    c.Add(i, filterL.Process(left.Bipolar()).low * env, filterR.Process(right.Bipolar()).low * env);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  for (Slices pass = CrackleInSlices(c, 47, 0.45f, 70, 800.0f, 4000.0f, 0.7f); pass.Next();) co_yield Slice{};
  for (Slices pass = ThumpInSlices(c, 110.0f, 32.0f, 0.12f, 0.7f, 1.3f); pass.Next();) co_yield Slice{};
  for (Slices pass = ReverbInSlices(c, 0.5f, 0.5f, 0.35f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.7f, 0.002f, 0.08f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("playerExploded", std::move(c), 2));
}

Slices MakeLevelCompleted(std::optional<AudioClip>& out) {
  Canvas c(Frames(2.0), false);
  // C major climbing to the octave, then the chord rings.
  const float arp[5] = {72, 76, 79, 84, 88};
  for (int k = 0; k < 5; ++k) {
    // Notes start 85 ms apart, at 0, 0.085, 0.17, 0.255 and 0.34 s, while the pan moves from -0.5
    // to 0.5 in steps of 0.25.
    const double at = 0.085 * k;
    const float pan = -0.5f + 0.25f * static_cast<float>(k);
    for (Slices pass = PluckInSlices(c, {at, 0.12f, arp[k], 0.7f, pan}, 0.55f); pass.Next();) co_yield Slice{};
    // A quiet bell doubles each plucked note an octave higher.
    for (Slices pass = BellInSlices(c, {at, 0.5f, arp[k] + 12.0f, 0.12f, pan}, 2.0f, 0.5f); pass.Next();) co_yield Slice{};
  }
  // The chord falls where a sixth note of the run would, plus 20 ms: 0.425 + 0.02 = 0.445 s. A
  // change to the run's spacing or length must be made here too.
  const double chord = 0.085 * 5 + 0.02;
  for (float m : {60.0f, 64.0f, 67.0f, 72.0f, 76.0f}) {
    // Pitch sets the place in the field: note 60 sits at -0.5, 68 would be central and 76 sits at
    // 0.5.
    for (Slices pass = ElectricPianoInSlices(c, {chord, 0.7f, m, 0.42f, (m - 68.0f) / 16.0f}); pass.Next();) co_yield Slice{};
  }
  for (Slices pass = BellInSlices(c, {chord, 1.2f, 91.0f, 0.1f, 0.3f}, 2.0f, 0.5f); pass.Next();) co_yield Slice{};
  for (Slices pass = PluckBassInSlices(c, {chord, 0.6f, 48.0f, 0.8f, 0.0f}); pass.Next();) co_yield Slice{};
  for (Slices pass = ReverbInSlices(c, 0.6f, 0.35f, 0.55f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.6f, 0.002f, 0.15f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("levelCompleted", std::move(c), 2));
}

Slices MakeLevelFailed(std::optional<AudioClip>& out) {
  Canvas c(Frames(1.8), false);
  // Four falling semitones, the last one drooping: gentle, never mocking.
  const float steps[4] = {67, 66, 65, 64};
  // Oscillators and filter are shared by the four notes, unlike in MakeCoin, so their phase and
  // state carry on from one note to the next. That works because the notes follow each other
  // without overlapping.
  Osc tone(Shape::kTriangle);
  Osc reed(Shape::kSquare);
  reed.SetPulseWidth(0.3f);
  Osc vibrato(Shape::kSine);
  Svf soft;
  for (int k = 0; k < 4; ++k) {
    const bool last = k == 3;
    const double start = 0.26 * k;
    const float hold = last ? 0.75f : 0.2f;
    // A short note takes 0.2 s of hold and 0.05 s of release, which fits the 0.26 s step. The last
    // starts at 0.78 s and with 0.75 and 0.25 s ends at 1.78 s, just inside the 1.8 s canvas.
    const Adsr env{0.015f, 0.15f, 0.75f, last ? 0.25f : 0.05f};
    const int64_t from = Frames(start);
    for (int64_t i = 0; i < Frames(env.Length(hold)); ++i) {
      const float t = T(i);
      float midi = steps[k];
      // The droop is at most 1.2 semitones: 64 sinks to 62.8.
      if (last) midi -= 1.2f * Rise(t - 0.25f, 0.6f);
      // The vibrato depth is in semitones, so it is divided by 12 and raised as a power of two to
      // become a frequency ratio. A quarter of a semitone is about 1.5 percent, and it fades in
      // during the note.
      const float hz = NoteHz(midi) * std::exp2(0.25f * Rise(t - 0.1f, 0.2f) * vibrato.Next(5.0f) / 12.0f);
      // The cutoff follows the loudness, from 900 Hz in silence to 2300 Hz at full level, so each
      // note also darkens as it dies away.
      if (i % 16 == 0) soft.Set(900.0f + 1400.0f * env.At(t, hold), 0.9f);
      const float v = 0.7f * tone.Next(hz) + 0.3f * reed.Next(hz);
      c.AddPanned(from + i, soft.Process(v).low * env.At(t, hold), 0.0f);
      if (SliceEndsAfter(i)) co_yield Slice{};
    }
  }
  // 0.78 s is 3 * 0.26, the start of the last falling note. Keep the two in step.
  for (Slices pass = PluckBassInSlices(c, {0.78, 0.8f, 40.0f, 0.6f, 0.0f}); pass.Next();) co_yield Slice{};
  for (Slices pass = ReverbInSlices(c, 0.5f, 0.5f, 0.35f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.5f, 0.002f, 0.15f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("levelFailed", std::move(c), 2));
}

Slices MakeRewarded(std::optional<AudioClip>& out) {
  Canvas c(Frames(1.3), false);
  // A major pentatonic running up an octave and a half: a quick, soft sparkle (it plays at every count-up).
  const float pent[5] = {0, 2, 4, 7, 9};
  for (int k = 0; k < 9; ++k) {
    const int octave = k / 5;
    // The scale is repeated an octave up after five notes: k = 7 gives 81 + 4 + 12 = 97, and the
    // last, k = 8, gives 100.
    const float midi = 81.0f + pent[k % 5] + 12.0f * static_cast<float>(octave);
    const float pan = k % 2 == 0 ? -0.5f : 0.5f;
    for (Slices pass = BellInSlices(c, {0.04 * k, 0.4f, midi, 0.3f, pan}, 2.0f, 0.45f); pass.Next();) co_yield Slice{};
  }
  Rng rng(53);
  Svf air;
  air.Set(7000.0f, 0.7f);
  // The band of airy noise is laid under the run from frame 0, at a very low level.
  for (int64_t i = 0; i < Frames(0.6); ++i) {
    const float t = T(i);
    const float env = Rise(t, 0.15f) * Decay(t, 0.6f) * 0.04f;
    c.AddPanned(i, air.Process(rng.Bipolar()).band * env, 0.0f);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  // Echo comes before softening, so the repeats lose their top end along with the notes.
  for (Slices pass = EchoInSlices(c, 0.11f, 0.35f, 0.3f, true); pass.Next();) co_yield Slice{};
  for (Slices pass = SoftenInSlices(c, 10000.0f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.48f, 0.002f, 0.1f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("rewarded", std::move(c), 2));
}

Slices MakeTick(std::optional<AudioClip>& out) {
  Canvas c(Frames(0.03), false);
  Rng rng(59);
  Svf band;
  band.Set(3200.0f, 2.0f);
  double phase = 0.0;
  for (int64_t i = 0; i < c.Frames(); ++i) {
    const float t = T(i);
    const float knock = std::sin(2.0f * kPi * static_cast<float>(phase)) * Decay(t, 0.018f);
    const float snap = band.Process(rng.Bipolar()).band * Decay(t, 0.003f) * 0.8f;
    c.AddPanned(i, (knock + snap) * Rise(t, 0.0005f), 0.0f);
    // The pitch is constant, and 0.03 s of it is only 52.5 cycles, so the phase needs no wrapping.
    phase += 1750.0 / kRate;
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  for (Slices pass = FinishInSlices(c, 0.32f, 0.0005f, 0.004f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("tick", c, 1));
}

Slices MakeUnlock(std::optional<AudioClip>& out) {
  Canvas c(Frames(2.2), false);
  // Short, short, long: G G C with the major chord under the last.
  for (Slices pass = BrassInSlices(c, {0.0, 0.09f, 67.0f, 0.7f, -0.1f}); pass.Next();) co_yield Slice{};
  for (Slices pass = BrassInSlices(c, {0.14, 0.09f, 67.0f, 0.7f, -0.1f}); pass.Next();) co_yield Slice{};
  // The four chord notes, the top note 76 and the bass below share the start 0.28 s; move them
  // together. Pan again follows pitch, from -0.5 at 60 to 0.5 at 72.
  for (float m : {60.0f, 64.0f, 67.0f, 72.0f}) {
    for (Slices pass = BrassInSlices(c, {0.28, 0.85f, m, 0.6f, (m - 66.0f) / 12.0f}); pass.Next();) co_yield Slice{};
  }
  for (Slices pass = BrassInSlices(c, {0.28, 0.85f, 76.0f, 0.7f, 0.2f}); pass.Next();) co_yield Slice{};
  for (int k = 0; k < 6; ++k) {
    // k % 3 runs through 84, 88 and 92 twice, on alternating sides, the last one starting at 0.55
    // s.
    for (Slices pass = BellInSlices(c, {0.3 + 0.05 * k, 0.6f, 84.0f + static_cast<float>(k % 3) * 4.0f, 0.15f, k % 2 ? 0.7f : -0.7f}, 2.0f, 0.5f); pass.Next();) co_yield Slice{};
  }
  for (Slices pass = PluckBassInSlices(c, {0.28, 0.9f, 36.0f, 0.8f, 0.0f}); pass.Next();) co_yield Slice{};
  for (Slices pass = ReverbInSlices(c, 0.65f, 0.35f, 0.5f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.62f, 0.002f, 0.2f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("unlock", std::move(c), 2));
}

}  // namespace

// These strings repeat the names the recipes give to ToClip, so a rename has to be made in both
// places. The switch has no default, which lets a compiler warn when a new effect is left out.
const char* SoundEffectName(SoundEffect effect) {
  switch (effect) {
    case SoundEffect::kButton: return "button";
    case SoundEffect::kPlayerJump: return "playerJump";
    case SoundEffect::kNormalBreakStack: return "normalBreakStack";
    case SoundEffect::kImmortalBreakStack: return "immortalBreakStack";
    case SoundEffect::kCollectCoinItem: return "collectCoinItem";
    case SoundEffect::kPlayerExploded: return "playerExploded";
    case SoundEffect::kLevelCompleted: return "levelCompleted";
    case SoundEffect::kLevelFailed: return "levelFailed";
    case SoundEffect::kRewarded: return "rewarded";
    case SoundEffect::kTick: return "tick";
    case SoundEffect::kUnlock: return "unlock";
    case SoundEffect::kCountdownTick: return "countdownTick";
    case SoundEffect::kTimesUp: return "timesUp";
    case SoundEffect::kImmortalStart: return "immortalStart";
    case SoundEffect::kImmortalEnding: return "immortalEnding";
  }
  return "";
}

// Not a coroutine itself: it picks the recipe and returns that recipe's Slices. `out` is passed on
// by reference and must stay alive and in place until the last slice has run.
Slices MakeSoundEffectInSlices(SoundEffect effect, std::optional<AudioClip>& out) {
  switch (effect) {
    case SoundEffect::kButton: return MakeButton(out);
    case SoundEffect::kPlayerJump: return MakePlayerJump(out);
    case SoundEffect::kNormalBreakStack: return MakeNormalBreak(out);
    case SoundEffect::kImmortalBreakStack: return MakeImmortalBreak(out);
    case SoundEffect::kCollectCoinItem: return MakeCoin(out);
    case SoundEffect::kPlayerExploded: return MakeExplosion(out);
    case SoundEffect::kLevelCompleted: return MakeLevelCompleted(out);
    case SoundEffect::kLevelFailed: return MakeLevelFailed(out);
    case SoundEffect::kRewarded: return MakeRewarded(out);
    case SoundEffect::kTick: return MakeTick(out);
    case SoundEffect::kUnlock: return MakeUnlock(out);
    case SoundEffect::kCountdownTick: return MakeCountdownTick(out);
    case SoundEffect::kTimesUp: return MakeTimesUp(out);
    case SoundEffect::kImmortalStart: return MakeImmortalStart(out);
    case SoundEffect::kImmortalEnding: return MakeImmortalEnding(out);
  }
  // Reached only for a value that is not one of the enumerators. It gets the button's clip, while
  // SoundEffectName gives an empty string for it.
  return MakeButton(out);
}

AudioClip MakeSoundEffect(SoundEffect effect) {
  std::optional<AudioClip> clip;
  // Runs the recipe to its end in one go. The clip is filled only by the recipe's last statement,
  // so it may be dereferenced only after this.
  MakeSoundEffectInSlices(effect, clip).RunAll();
  return std::move(*clip);
}

}  // namespace Quillmoor
