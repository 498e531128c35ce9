// Time facade over the current engine, and civil-calendar conversions for the local clock
// (days-from-civil arithmetic, so no <chrono> calendar support is needed).
#include "engine/core/time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/engine.h"

namespace Quillmoor {
namespace {

// Converts between calendar dates and seconds since 1970, and reads the clocks of the current
// engine. The date arithmetic counts years from 1 March, which puts the leap day last, and works
// in 400-year eras of 146097 days. The local clock is not ticked: the engine keeps the local
// second that matches real time zero, LocalNow adds the whole real seconds elapsed, and setting or
// advancing the clock changes that base.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March; the 153/5 slope reproduces the month lengths. April 1 gives (153 * 1 + 2)
  // / 5 = 31, and January counts as month 10.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing, so the last day of a leap year doesn't spill into the
  // next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March: 10 becomes January, and the next line then adds back the year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

std::int64_t ToLocalSeconds(const LocalDateTime& t) {
  return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
         t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime FromLocalSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // C++ division truncates toward zero; this makes it a floor. Second -1 becomes day -1, rest
  // 86399, which is 1969-12-31T23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  LocalDateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

bool ParseIsoLocal(const std::string& text, LocalDateTime& out) {
  if (text.size() != 19) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool sep = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
    if (sep) {
      const char want = i == 10 ? 'T' : (i < 10 ? '-' : ':');
      if (c != want) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  LocalDateTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
  // The month is tested first because DaysInMonth indexes its table with it. A failure leaves out
  // untouched.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    return false;
  }
  out = t;
  return true;
}

LocalDateTime SystemLocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

float Time::DeltaTime() { return Engine::Current().deltaTime(); }
float Time::UnscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
double Time::GameTime() { return Engine::Current().gameTime(); }
double Time::RealTime() { return Engine::Current().realTime(); }
std::uint64_t Time::FrameCount() { return Engine::Current().frameCount(); }
int Time::TargetFrameRate() { return Engine::Current().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = fps; }

namespace {
// Whole real seconds, forgiving the rounding of many added frame steps.
std::int64_t WholeRealSeconds(double realTime) { return static_cast<std::int64_t>(std::floor(realTime + 1e-6)); }
}  // namespace

LocalDateTime Time::LocalNow() {
  Engine& e = Engine::Current();
  return FromLocalSeconds(e.localSecondsAtRealZero + WholeRealSeconds(e.realTime()));
}

void Time::SetLocalClock(const LocalDateTime& now) {
  Engine& e = Engine::Current();
  // With real time at 12.7 and now at second 1000 the base is 988, so LocalNow gives 1000 and
  // turns to 1001 at 13.0.
  e.localSecondsAtRealZero = ToLocalSeconds(now) - WholeRealSeconds(e.realTime());
}

void Time::AdvanceLocalClock(double seconds) {
  // The fraction is cut off toward zero: 1.9 moves the clock by 1.
  Engine::Current().localSecondsAtRealZero += static_cast<std::int64_t>(seconds);
}

}  // namespace Quillmoor
