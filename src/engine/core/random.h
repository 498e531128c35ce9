// Random: our own generator and distributions, so that a seed replays the same on every
// compiler. One shared source for the game's draws; RandomGenerator instances for objects
// that need a stream of their own, seeded from NextSeed().
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace Quillmoor {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0x9E3779B97F4A7C15ull);
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // Uniform over a <= r < b; a when b <= a.
  int Range(int a, int b);
  // Uniform over a <= r <= b (both ends reachable).
  float Range(float a, float b);
  // Uniform over 0..1 inclusive.
  float Value();
  glm::vec3 InsideUnitSphere();
  // The mapping behind Value(): the top 24 bits over 2^24 - 1, so 0 and 1 both come up.
  static float UnitFromBits(std::uint32_t bits) { return static_cast<float>(bits >> 8) / 16777215.0f; }

 private:
  std::uint32_t s_[4];
};

class Random {
 public:
  static int Range(int a, int b) { return Shared().Range(a, b); }
  static float Range(float a, float b) { return Shared().Range(a, b); }
  static float Value() { return Shared().Value(); }
  static glm::vec3 InsideUnitSphere() { return Shared().InsideUnitSphere(); }

  // Only tests and tools seed; the game draws from entropy.
  static void Seed(std::uint64_t seed);
  // A seed for an independent generator: from entropy in play, derived from Seed() otherwise.
  static std::uint64_t NextSeed();

  static RandomGenerator& Shared();
};

}  // namespace Quillmoor
