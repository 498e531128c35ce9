// Music loops: each song is a key, a tempo, a four-chord progression played twice over eight bars, and
// styles for bass, chords, lead and drums. Everything is rendered on circular canvases, so note and
// reverb tails that run past the last bar sound at the start of the next pass: the loop has no seam.
// Relies on engine/audio synth and instruments; a fixed seed per song keeps the melodies the same each run.
#include "sound/music_loops.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/instruments.h"
#include "engine/audio/synth.h"

namespace Quillmoor {

using namespace synth;

namespace {

enum class BassStyle { kOctaves, kPulse, kWalk };
enum class ChordStyle { kOffbeatPiano, kPadAndPiano, kPluckArp };
enum class LeadVoice { kLead, kPluck, kBell };

struct Song {
  const char* title;
  int root;  // MIDI of the tonic in the bass octave
  float bpm;
  std::array<int, 4> progression;  // scale degrees of the chord roots, one chord a bar
  BassStyle bass;
  ChordStyle chords;
  LeadVoice lead;
  float swing;  // delays off-beat eighths by this fraction of a sixteenth
  bool shaker;
  int rhythmA;
  int rhythmB;
  uint32_t seed;
};

// Major keys only: the darker loops start their progression on the sixth degree.
constexpr std::array<Song, 6> kSongs = {{
    {"morning", 36, 112.0f, {0, 4, 5, 3}, BassStyle::kPulse, ChordStyle::kPadAndPiano, LeadVoice::kPluck, 0.0f, true, 0, 2, 101},
    {"breeze", 43, 120.0f, {0, 5, 3, 4}, BassStyle::kOctaves, ChordStyle::kPluckArp, LeadVoice::kLead, 0.0f, false, 1, 3, 202},
    {"bounce", 41, 126.0f, {0, 3, 1, 4}, BassStyle::kWalk, ChordStyle::kOffbeatPiano, LeadVoice::kBell, 0.35f, false, 3, 0, 303},
    {"sunset", 38, 100.0f, {3, 0, 4, 5}, BassStyle::kPulse, ChordStyle::kPadAndPiano, LeadVoice::kLead, 0.2f, true, 2, 1, 404},
    {"arcade", 36, 132.0f, {5, 3, 0, 4}, BassStyle::kOctaves, ChordStyle::kPluckArp, LeadVoice::kLead, 0.0f, true, 0, 3, 505},
    {"skyline", 39, 116.0f, {0, 2, 3, 4}, BassStyle::kWalk, ChordStyle::kOffbeatPiano, LeadVoice::kPluck, 0.0f, false, 1, 2, 606},
}};

constexpr int kBars = 8;
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};

// Lead rhythms over two bars, in sixteenths: {start, length}.
struct Hit {
  int start;
  int length;
};
const std::vector<std::vector<Hit>> kRhythms = {
    {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}, {16, 2}, {18, 2}, {20, 4}, {24, 8}},
    {{0, 3}, {3, 3}, {6, 2}, {8, 2}, {10, 2}, {12, 4}, {16, 6}, {22, 2}, {24, 4}, {28, 4}},
    {{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 8}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 4}, {20, 4}, {24, 6}, {30, 2}},
};

int Floor7(int k) { return k >= 0 ? k / 7 : -((-k + 6) / 7); }

// Pitch of scale index k (any integer) counted from `tonic`.
int ScalePitch(int tonic, int k) {
  const int octave = Floor7(k);
  return tonic + 12 * octave + kMajor[static_cast<size_t>(k - 7 * octave)];
}

bool IsChordTone(int k, int degree) {
  const int rel = ((k - degree) % 7 + 7) % 7;
  return rel == 0 || rel == 2 || rel == 4;
}

// A gentle saturating bus compressor: the drums' peaks are rounded off so the loop sits a few
// dB louder at the same peak, and is heard under a smash run. Memoryless, so the loop's seam
// stays as smooth as the mix was. Applied in chunks of samples so the browser can spread it.
float Loudest(const Canvas& c, std::size_t from, std::size_t to) {
  const std::vector<float>& data = c.Data();
  float highest = 0.0f;
  for (std::size_t i = from; i < std::min(to, data.size()); ++i) highest = std::max(highest, std::fabs(data[i]));
  return highest;
}

void Glue(Canvas& c, float highest, std::size_t from, std::size_t to) {
  if (highest <= 0.0f) return;
  constexpr float kDrive = 2.5f;
  const float norm = std::tanh(kDrive);
  std::vector<float>& data = c.Data();
  for (std::size_t i = from; i < std::min(to, data.size()); ++i) data[i] = std::tanh(kDrive * data[i] / highest) / norm;
}
constexpr std::size_t kGlueChunk = 2 * 2048;

class Composer {
 public:
  Composer(const Song& song, std::string name)
      : song_(song), name_(std::move(name)), beat_(60.0 / song.bpm), half_(Frames(beat_ * 4.0 * kBars / 2)), rng_(song.seed) {}

  // Each bus lives only until it is mixed down, and the lead is its own bus's canvas, so building a
  // loop holds at most two and a half loop-lengths of stereo floats at once (the game builds a loop
  // while a level starts). A stop after each note, each part of a mix or a new canvas's zeroing and
  // every few thousand frames of the effects lets a caller spread the build over frames; run
  // straight through, it is the same loop.
  Slices Render(std::optional<AudioClip>& out) {
    // Drums and bass repeat every four bars: a four-bar circular canvas played twice is exactly the
    // eight-bar backing, at half the cost.
    std::optional<Canvas> masterBus;
    for (Slices s = SilentCanvasInSlices(2 * half_, true, masterBus); s.Next();) co_yield Slice{};
    Canvas& master = *masterBus;
    {
      std::optional<Canvas> drums;
      std::optional<Canvas> bass;
      for (Slices s = SilentCanvasInSlices(half_, true, drums); s.Next();) co_yield Slice{};
      for (Slices s = SilentCanvasInSlices(half_, true, bass); s.Next();) co_yield Slice{};
      for (int bar = 0; bar < kBars / 2; ++bar) {
        for (Slices s = Drums(*drums, bar); s.Next();) co_yield Slice{};
        co_yield Slice{};
        for (Slices s = Bass(*bass, bar); s.Next();) co_yield Slice{};
        co_yield Slice{};
      }
      for (int64_t offset : {int64_t{0}, half_}) {
        for (Slices s = MixInSlices(master, *drums, offset, 1.0f); s.Next();) co_yield Slice{};
        co_yield Slice{};
        for (Slices s = MixInSlices(master, *bass, offset, 1.0f); s.Next();) co_yield Slice{};
        co_yield Slice{};
      }
    }
    for (Slices s = Fill(master); s.Next();) co_yield Slice{};
    co_yield Slice{};
    {
      // Chords (four bars, played twice) and the echoed lead, in one reverberant bus. The chords are
      // added to the echoed lead rather than both to an empty bus: a sum of two is the same either way.
      std::optional<Canvas> melodicBus;
      for (Slices s = SilentCanvasInSlices(2 * half_, true, melodicBus); s.Next();) co_yield Slice{};
      Canvas& melodic = *melodicBus;
      {
        std::optional<Canvas> chords;
        for (Slices s = SilentCanvasInSlices(half_, true, chords); s.Next();) co_yield Slice{};
        for (int bar = 0; bar < kBars / 2; ++bar) {
          for (Slices s = Chords(*chords, bar); s.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        for (const Played& n : MelodyNotes()) {
          for (Slices played = LeadNote(melodic, n); played.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        for (Slices echo = EchoInSlices(melodic, static_cast<float>(beat_ * 0.75), 0.3f, 0.28f, true); echo.Next();) {
          co_yield Slice{};
        }
        for (int64_t offset : {int64_t{0}, half_}) {
          for (Slices s = MixInSlices(melodic, *chords, offset, 1.0f); s.Next();) co_yield Slice{};
          co_yield Slice{};
        }
      }
      for (Slices reverb = ReverbInSlices(melodic, 0.55f, 0.45f, 0.3f); reverb.Next();) co_yield Slice{};
      for (Slices s = MixInSlices(master, melodic, 0, 1.0f); s.Next();) co_yield Slice{};
      co_yield Slice{};
    }
    float loudest = 0.0f;
    for (std::size_t at = 0; at < master.Data().size(); at += kGlueChunk) {
      loudest = std::max(loudest, Loudest(master, at, at + kGlueChunk));
      co_yield Slice{};
    }
    for (std::size_t at = 0; at < master.Data().size(); at += kGlueChunk) {
      Glue(master, loudest, at, at + kGlueChunk);
      co_yield Slice{};
    }
    for (Slices finish = FinishInSlices(master, 0.85f); finish.Next();) co_yield Slice{};
    out.emplace(ToClip(name_, std::move(master), 2));
  }

 private:
  int Degree(int bar) const { return song_.progression[static_cast<size_t>(bar % 4)]; }

  // Start of sixteenth `step` of `bar`, with the song's swing on the off-beats.
  double At(int bar, int step) const {
    const double sixteenth = beat_ / 4.0;
    double t = (bar * 16 + step) * sixteenth;
    if (step % 4 == 2) t += song_.swing * sixteenth;
    if (step % 2 == 1) t += 0.5 * song_.swing * sixteenth;
    return t;
  }
  float Sixteenths(int n) const { return static_cast<float>(beat_ / 4.0 * n); }

  // A stop after each hit and within the longer ones.
  Slices Drums(Canvas& drums, int bar) {
    for (Slices hit = KickInSlices(drums, At(bar, 0), 0.7f); hit.Next();) co_yield Slice{};
    co_yield Slice{};
    for (Slices hit = KickInSlices(drums, At(bar, 8), 0.65f); hit.Next();) co_yield Slice{};
    co_yield Slice{};
    if (bar % 2 == 1) {
      for (Slices hit = KickInSlices(drums, At(bar, 10), 0.45f); hit.Next();) co_yield Slice{};
    }
    for (Slices hit = SnareInSlices(drums, At(bar, 4), 0.45f, 71u + static_cast<uint32_t>(bar)); hit.Next();) co_yield Slice{};
    co_yield Slice{};
    for (Slices hit = SnareInSlices(drums, At(bar, 12), 0.45f, 83u + static_cast<uint32_t>(bar)); hit.Next();) co_yield Slice{};
    co_yield Slice{};
    for (int s = 0; s < 16; s += 2) {
      const bool open = s == 14 && bar % 2 == 1;
      const float velocity = (s % 4 == 0 ? 0.16f : 0.11f) * (open ? 0.8f : 1.0f);
      for (Slices hit = HiHatInSlices(drums, At(bar, s), velocity, open, 0.25f); hit.Next();) co_yield Slice{};
      co_yield Slice{};
    }
    if (song_.shaker) {
      for (int s = 0; s < 16; ++s) {
        const uint32_t seed = 300u + static_cast<uint32_t>(bar * 16 + s);
        for (Slices hit = ShakerInSlices(drums, At(bar, s), s % 4 == 2 ? 0.09f : 0.05f, seed, -0.35f); hit.Next();) co_yield Slice{};
        co_yield Slice{};
      }
    }
  }

  // A small snare run on the last beat tells the ear the loop turns over.
  Slices Fill(Canvas& master) {
    for (int s = 13; s < 16; ++s) {
      const float velocity = 0.22f + 0.07f * static_cast<float>(s - 13);
      for (Slices hit = SnareInSlices(master, At(kBars - 1, s), velocity, 91u + static_cast<uint32_t>(s)); hit.Next();) co_yield Slice{};
    }
  }

  int BassPitch(int degree) const {
    int p = ScalePitch(song_.root, degree);
    while (p > song_.root + 9) p -= 12;
    return p;
  }

  // A stop after each note.
  Slices Bass(Canvas& bass, int bar) {
    const int degree = Degree(bar);
    const float root = static_cast<float>(BassPitch(degree));
    auto play = [&](int step, int length, float midi, float velocity) {
      return PluckBassInSlices(bass, {At(bar, step), Sixteenths(length) * 0.85f, midi, velocity * 0.5f, 0.0f});
    };
    switch (song_.bass) {
      case BassStyle::kOctaves:
        for (int s = 0; s < 16; s += 2) {
          for (Slices note = play(s, 2, root + (s % 4 == 2 ? 12.0f : 0.0f), s % 4 == 0 ? 0.95f : 0.7f); note.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        break;
      case BassStyle::kPulse: {
        const float fifth = static_cast<float>(ScalePitch(song_.root, degree + 4) - ScalePitch(song_.root, degree)) + root;
        for (Slices note = play(0, 3, root, 1.0f); note.Next();) co_yield Slice{};
        co_yield Slice{};
        for (Slices note = play(3, 1, root, 0.6f); note.Next();) co_yield Slice{};
        co_yield Slice{};
        for (Slices note = play(6, 2, root, 0.8f); note.Next();) co_yield Slice{};
        co_yield Slice{};
        for (Slices note = play(8, 3, root, 0.95f); note.Next();) co_yield Slice{};
        co_yield Slice{};
        for (Slices note = play(12, 2, fifth, 0.8f); note.Next();) co_yield Slice{};
        co_yield Slice{};
        for (Slices note = play(14, 2, root + 12.0f, 0.65f); note.Next();) co_yield Slice{};
        break;
      }
      case BassStyle::kWalk: {
        const int base = BassPitch(degree);
        const int third = base + ScalePitch(song_.root, degree + 2) - ScalePitch(song_.root, degree);
        const int fifth = base + ScalePitch(song_.root, degree + 4) - ScalePitch(song_.root, degree);
        // Step into the next bar's root from a scale tone below it.
        const int next = BassPitch(Degree(bar + 1));
        const int approach = next - (ScalePitch(song_.root, Degree(bar + 1)) - ScalePitch(song_.root, Degree(bar + 1) - 1));
        const int notes[4] = {base, third, fifth, approach};
        for (int b = 0; b < 4; ++b) {
          for (Slices note = play(4 * b, 4, static_cast<float>(notes[b]), b == 0 ? 1.0f : 0.8f); note.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        break;
      }
    }
  }

  // The triad of this bar in the inversion nearest to the previous voicing, kept in the middle register.
  std::array<int, 3> Voicing(int degree) {
    std::array<int, 3> best{};
    int bestCost = 1 << 30;
    const int tonic = song_.root + 24;
    for (int octave = -2; octave <= 1; ++octave) {
      for (int inversion = 0; inversion < 3; ++inversion) {
        std::array<int, 3> v{};
        for (int n = 0; n < 3; ++n) {
          // An inversion lifts the lowest notes of the root position by an octave.
          const int index = degree + 2 * n + (n < inversion ? 7 : 0) + 7 * octave;
          v[static_cast<size_t>(n)] = ScalePitch(tonic, index);
        }
        const int low = std::min({v[0], v[1], v[2]});
        const int high = std::max({v[0], v[1], v[2]});
        if (low < 53 || high > 77) continue;
        const int cost = std::abs(v[0] + v[1] + v[2] - voicingSum_);
        if (cost < bestCost) {
          bestCost = cost;
          best = v;
        }
      }
    }
    voicingSum_ = best[0] + best[1] + best[2];
    return best;
  }

  // A stop after each note.
  Slices Chords(Canvas& chords, int bar) {
    const std::array<int, 3> chord = Voicing(Degree(bar));
    const float barLength = Sixteenths(16);
    switch (song_.chords) {
      case ChordStyle::kOffbeatPiano:
        for (int s = 2; s < 16; s += 4) {
          for (int n : chord) {
            const Note note{At(bar, s), Sixteenths(1) * 1.3f, static_cast<float>(n), 0.26f, (n - 65) / 14.0f};
            for (Slices played = ElectricPianoInSlices(chords, note); played.Next();) co_yield Slice{};
            co_yield Slice{};
          }
        }
        for (int n : chord) {
          const Note note{At(bar, 0), barLength - 0.15f, static_cast<float>(n - 12), 0.07f, 0.0f};
          for (Slices played = SoftPadInSlices(chords, note); played.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        break;
      case ChordStyle::kPadAndPiano:
        for (int n : chord) {
          const Note note{At(bar, 0), barLength - 0.12f, static_cast<float>(n), 0.12f, (n - 65) / 12.0f};
          for (Slices played = SoftPadInSlices(chords, note); played.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        for (int s : {0, 6, 10}) {
          for (int n : chord) {
            const Note note{At(bar, s), Sixteenths(s == 0 ? 5 : 3), static_cast<float>(n), s == 0 ? 0.22f : 0.16f, (n - 65) / 12.0f};
            for (Slices played = ElectricPianoInSlices(chords, note); played.Next();) co_yield Slice{};
            co_yield Slice{};
          }
        }
        break;
      case ChordStyle::kPluckArp: {
        static constexpr int kPattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int s = 0; s < 16; ++s) {
          const int i = kPattern[s % 8];
          const int pitch = chord[static_cast<size_t>(i % 3)] + 12 * (i / 3);
          const Note note{At(bar, s), Sixteenths(1), static_cast<float>(pitch), s % 4 == 0 ? 0.3f : 0.2f, s % 2 ? 0.45f : -0.45f};
          for (Slices played = PluckInSlices(chords, note, 0.45f); played.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        for (int n : chord) {
          const Note note{At(bar, 0), barLength - 0.15f, static_cast<float>(n - 12), 0.06f, 0.0f};
          for (Slices played = SoftPadInSlices(chords, note); played.Next();) co_yield Slice{};
          co_yield Slice{};
        }
        break;
      }
    }
  }

  // Chooses a scale index for a note: chord tones on strong positions, steps elsewhere, with a contour that
  // turns at the edges of the lead's range.
  int Pick(int degree, bool strong, int lo, int hi) {
    if (cur_ <= lo + 1) direction_ = 1;
    if (cur_ >= hi - 1) direction_ = -1;
    if (rng_.Uniform() < 0.25f) direction_ = -direction_;
    int best = cur_;
    float bestCost = 1e9f;
    for (int k = lo; k <= hi; ++k) {
      if (strong && !IsChordTone(k, degree)) continue;
      const int move = k - cur_;
      if (!strong && (move == 0 || std::abs(move) > 2)) continue;
      float cost = static_cast<float>(std::abs(move - direction_));
      if (move == 0) cost += 1.5f;
      cost += 0.9f * rng_.Uniform();
      if (cost < bestCost) {
        bestCost = cost;
        best = k;
      }
    }
    cur_ = best;
    return best;
  }

  struct Played {
    int bar;
    int step;
    int length;
    int index;
  };

  void Phrase(int firstBar, const std::vector<Hit>& rhythm, bool resolve, std::vector<Played>& out) {
    const int lo = 3;
    const int hi = 15;
    for (size_t h = 0; h < rhythm.size(); ++h) {
      const Hit& hit = rhythm[h];
      const int bar = firstBar + hit.start / 16;
      const int step = hit.start % 16;
      const bool lastHit = h + 1 == rhythm.size();
      const int degree = Degree(bar);
      int index;
      if (resolve && lastHit) {
        // End the eight bars on the tonic nearest to where the line is.
        index = 7;
        for (int k = lo; k <= hi; ++k) {
          if (k % 7 == 0 && std::abs(k - cur_) < std::abs(index - cur_)) index = k;
        }
        cur_ = index;
      } else {
        index = Pick(degree, step % 8 == 0 || hit.length >= 4, lo, hi);
      }
      out.push_back({bar, step, hit.length, index});
    }
  }

  // The lead's notes over the eight bars, in order.
  std::vector<Played> MelodyNotes() {
    const std::vector<Hit>& a = kRhythms[static_cast<size_t>(song_.rhythmA)];
    std::vector<Hit> b = kRhythms[static_cast<size_t>(song_.rhythmB)];
    // The closing phrase ends on a held note half a beat before the loop point, so the loop can breathe.
    while (!b.empty() && b.back().start >= 24) b.pop_back();
    b.push_back({24, 6});
    std::vector<Played> notes;
    cur_ = 9;
    Phrase(0, a, false, notes);
    Phrase(2, a, false, notes);
    const size_t firstHalf = notes.size() / 2;
    for (size_t i = 0; i < firstHalf; ++i) notes.push_back({notes[i].bar + 4, notes[i].step, notes[i].length, notes[i].index});
    cur_ = notes[notes.size() - 1].index;
    Phrase(6, b, true, notes);
    return notes;
  }

  Slices LeadNote(Canvas& lead, const Played& n) {
    const int tonic = song_.root + 24;
    Note note{At(n.bar, n.step), Sixteenths(n.length) * 0.8f, static_cast<float>(ScalePitch(tonic, n.index)), 1.0f, 0.1f};
    switch (song_.lead) {
      case LeadVoice::kLead:
        note.velocity = 0.3f;
        return LeadInSlices(lead, note);
      case LeadVoice::kPluck:
        note.velocity = 0.5f;
        return PluckInSlices(lead, note, 0.75f);
      case LeadVoice::kBell:
        note.velocity = 0.26f;
        note.hold += 0.3f;
        return BellInSlices(lead, note, 1.0f, 0.6f);
    }
    return {};
  }

  const Song& song_;
  std::string name_;
  double beat_;
  int64_t half_;
  Rng rng_;
  int voicingSum_ = 3 * 64;
  int cur_ = 9;
  int direction_ = 1;
};

}  // namespace

int MusicLoopCount() { return static_cast<int>(kSongs.size()); }

std::string MusicLoopName(int index) {
  assert(index >= 0 && index < MusicLoopCount());
  return std::string("music_") + kSongs[static_cast<size_t>(index)].title;
}

struct MusicLoopBuilder::Work {
  explicit Work(int index) : composer(kSongs[static_cast<size_t>(index)], MusicLoopName(index)), slices(composer.Render(clip)) {}
  std::optional<AudioClip> clip;
  Composer composer;
  Slices slices;  // last: it uses the two above
};

MusicLoopBuilder::MusicLoopBuilder(int index) : index_(index) {
  assert(index >= 0 && index < MusicLoopCount());
  work_ = std::make_unique<Work>(index);
}

MusicLoopBuilder::~MusicLoopBuilder() = default;
MusicLoopBuilder::MusicLoopBuilder(MusicLoopBuilder&&) noexcept = default;
MusicLoopBuilder& MusicLoopBuilder::operator=(MusicLoopBuilder&&) noexcept = default;

bool MusicLoopBuilder::Step() { return work_ && work_->slices.Next(); }

AudioClip MusicLoopBuilder::Take() {
  while (Step()) {
  }
  AudioClip clip = std::move(*work_->clip);
  work_.reset();
  return clip;
}

AudioClip MakeMusicLoop(int index) { return MusicLoopBuilder(index).Take(); }

}  // namespace Quillmoor
