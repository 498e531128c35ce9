// Time: the current engine's clocks. Game time is scaled and capped per frame; real time runs
// on regardless (also while the app is paused). The local clock is wall time in the machine's
// zone, advancing with real time; tests and scripts may set or move it.
#pragma once

#include <cstdint>
#include <string>

namespace Quillmoor {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// Seconds since 1970-01-01T00:00:00 of the same (zone-less) calendar, and back.
std::int64_t ToLocalSeconds(const LocalDateTime& t);
LocalDateTime FromLocalSeconds(std::int64_t seconds);
// Parses YYYY-MM-DDTHH:MM:SS with range checks; false on anything else.
bool ParseIsoLocal(const std::string& text, LocalDateTime& out);
// The machine's local wall time now.
LocalDateTime SystemLocalNow();

class Time {
 public:
  static constexpr double kMaxDeltaTime = 1.0 / 3.0;
  static constexpr double kFixedDeltaTime = 0.02;

  static float DeltaTime();          // scaled; the fixed step inside FixedUpdate
  static float UnscaledDeltaTime();
  static double GameTime();          // scaled seconds since start
  static double RealTime();          // real seconds since start
  static std::uint64_t FrameCount();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);

  static LocalDateTime LocalNow();
  static void SetLocalClock(const LocalDateTime& now);
  static void AdvanceLocalClock(double seconds);
};

}  // namespace Quillmoor
