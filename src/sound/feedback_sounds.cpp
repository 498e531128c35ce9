// The feedback sounds: short, centred and kept under the effects' usual peaks.
#include "sound/feedback_sounds.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/audio/instruments.h"
#include "engine/audio/synth.h"

namespace Quillmoor {

using namespace synth;

Slices MakeCountdownTick(std::optional<AudioClip>& out) {
  // A woodblock knock with a bright click on top: heard over the music, never harsh.
  Canvas c(Frames(0.12), false);
  Osc knock(Shape::kSine), overtone(Shape::kSine);
  Rng rng(61);
  Svf band;
  band.Set(4200.0f, 2.5f);
  for (int64_t i = 0; i < c.Frames(); ++i) {
    const float t = T(i);
    const float body = knock.Next(1100.0f) * Decay(t, 0.035f) + 0.4f * overtone.Next(2750.0f) * Decay(t, 0.015f);
    const float click = band.Process(rng.Bipolar()).band * Decay(t, 0.004f);
    c.AddPanned(i, (body + click) * Rise(t, 0.0005f), 0.0f);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  for (Slices pass = FinishInSlices(c, 0.5f, 0.0005f, 0.01f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("countdownTick", c, 1));
}

Slices MakeTimesUp(std::optional<AudioClip>& out) {
  // A low two-tone buzzer that falls: the end of the clock, not a joke.
  Canvas c(Frames(0.9), false);
  Osc a(Shape::kSquare), b(Shape::kSaw);
  a.SetPulseWidth(0.4f);
  Svf soft;
  for (int64_t i = 0; i < c.Frames(); ++i) {
    const float t = T(i);
    const float hz = (t < 0.3f ? 220.0f : 175.0f) * (1.0f - 0.04f * Rise(t - 0.3f, 0.5f));
    if (i % 16 == 0) soft.Set(1800.0f * (0.4f + 0.6f * Decay(t, 0.5f)), 0.8f);
    const float env = Rise(t, 0.004f) * (t < 0.3f ? 1.0f : 0.9f) * Decay(t, 0.8f);
    c.AddPanned(i, soft.Process(0.6f * a.Next(hz) + 0.4f * b.Next(hz * 1.005f)).low * env, 0.0f);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  for (Slices pass = FinishInSlices(c, 0.55f, 0.002f, 0.08f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("timesUp", c, 1));
}

Slices MakeImmortalStart(std::optional<AudioClip>& out) {
  // A rising whoosh with a bright chord on top: the power coming on.
  Canvas c(Frames(0.9), false);
  Rng rng(67);
  Svf sweep;
  for (int64_t i = 0; i < Frames(0.6); ++i) {
    const float t = T(i);
    if (i % 16 == 0) sweep.Set(400.0f + 5000.0f * Rise(t, 0.5f), 1.6f);
    c.AddPanned(i, sweep.Process(rng.Bipolar()).band * Rise(t, 0.35f) * Decay(t - 0.35f, 0.15f) * 0.8f, 0.0f);
    if (SliceEndsAfter(i)) co_yield Slice{};
  }
  for (float m : {76.0f, 81.0f, 84.0f, 88.0f}) {
    for (Slices pass = BellInSlices(c, {0.38, 0.3f, m, 0.28f, (m - 82.0f) / 12.0f}, 2.0f, 0.6f); pass.Next();) co_yield Slice{};
  }
  for (Slices pass = ReverbInSlices(c, 0.5f, 0.4f, 0.35f); pass.Next();) co_yield Slice{};
  for (Slices pass = FinishInSlices(c, 0.55f, 0.002f, 0.1f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("immortalStart", std::move(c), 2));
}

Slices MakeImmortalEnding(std::optional<AudioClip>& out) {
  // Three quick falling blips: half a second left.
  Canvas c(Frames(0.5), false);
  const float steps[3] = {84.0f, 80.0f, 76.0f};
  for (int k = 0; k < 3; ++k) {
    Osc tone(Shape::kTriangle);
    const float hz = NoteHz(steps[k]);
    const int64_t from = Frames(0.11 * k);
    for (int64_t i = 0; i < Frames(0.09); ++i) {
      const float t = T(i);
      c.AddPanned(from + i, tone.Next(hz) * Rise(t, 0.002f) * Decay(t, 0.06f), 0.0f);
      if (SliceEndsAfter(i)) co_yield Slice{};
    }
  }
  for (Slices pass = FinishInSlices(c, 0.45f, 0.001f, 0.02f); pass.Next();) co_yield Slice{};
  out.emplace(ToClip("immortalEnding", c, 1));
}

}  // namespace Quillmoor
