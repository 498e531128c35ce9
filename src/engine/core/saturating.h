// Whole-number arithmetic that stops at the ends of the 32-bit range instead of wrapping: saved
// values and designer data can sit right at the top of it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Quillmoor {

inline constexpr int ClampToInt(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

inline constexpr int SaturatingAdd(int a, int b) { return ClampToInt(std::int64_t{a} + b); }
inline constexpr int SaturatingSub(int a, int b) { return ClampToInt(std::int64_t{a} - b); }

// A real value rounded to the nearest whole number (halves to even) and kept inside the int
// range; NaN gives 0. A plain cast of 2147483648.0f is undefined.
inline int RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace Quillmoor
