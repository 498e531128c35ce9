// xoshiro128** seeded through splitmix64; integer ranges without modulo bias.
#include "engine/core/random.h"

#include <random>

namespace Quillmoor {
namespace {

// Advances x in place, so repeated calls on one variable give successive outputs.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 31, because 0 would shift by the full 32 bits, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t EntropySeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Kept apart from Shared(), so drawing a seed does not shift the sequence of the game's own draws.
RandomGenerator& SeedStream() {
  static RandomGenerator stream(EntropySeed());
  return stream;
}

}  // namespace

RandomGenerator::RandomGenerator(std::uint64_t seed) { Seed(seed); }

void RandomGenerator::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would stay zero and yield only zeros.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomGenerator::NextU32() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken from s_[1] before the lines below change it.
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int RandomGenerator::Range(int a, int b) {
  // An empty range returns without a draw, leaving the sequence where it was.
  if (b <= a) return a;
  // Widened before subtracting, as b - a can overflow an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Lemire's multiply-and-reject: exact uniformity over [0, span).
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This equals 2^32 mod span. For span 6 it is 4, so a low half under 4 is drawn again. It is
    // below span, so the outer test spares most draws the division.
    const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  // The high half is the offset: a draw of 0xC0000000 with span 6 gives 4, so a = 10 returns 14.
  return static_cast<int>(a + static_cast<std::int64_t>(m >> 32));
}

float RandomGenerator::Value() {
  return UnitFromBits(NextU32());
}

float RandomGenerator::Range(float a, float b) {
  if (a == b) return a;
  const float v = a + (b - a) * Value();
  // Guard the rounding of a + (b - a) * 1 past b.
  if (a < b) return v > b ? b : v;
  // Reversed bounds work too: from 5 to 2, a Value() of 0.5 gives 3.5.
  return v < b ? b : v;
}

glm::vec3 RandomGenerator::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Points in the cube but outside the sphere are redrawn. About 52% pass, so the number of
    // draws per call varies.
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

RandomGenerator& Random::Shared() {
  static RandomGenerator shared(EntropySeed());
  return shared;
}

void Random::Seed(std::uint64_t seed) {
  Shared().Seed(seed);
  // The XOR starts the seed stream from a different state, so it does not repeat the shared
  // sequence.
  SeedStream().Seed(seed ^ 0xD1B54A32D192ED03ull);
}

std::uint64_t Random::NextSeed() {
  RandomGenerator& s = SeedStream();
  return (static_cast<std::uint64_t>(s.NextU32()) << 32) | s.NextU32();
}

}  // namespace Quillmoor
