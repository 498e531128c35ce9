// Process start from /proc/self/stat field 22 (starttime, clock ticks since boot) against
// CLOCK_BOOTTIME, which is the clock the kernel measures it on; main entry on the steady clock.
#include "platform/process/process_clock.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Quillmoor {
namespace {

std::optional<std::chrono::steady_clock::time_point> g_mainEntry;

// starttime in clock ticks, or -1. The command name (field 2) may hold spaces and parentheses, so
// fields are counted from the last ')'.
long long ProcessStartTicks() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char buffer[1024];
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = '\0';
  const char* p = std::strrchr(buffer, ')');
  if (!p) return -1;
  ++p;
  // After ')' come field 3 (state) onwards; starttime is field 22.
  for (int field = 3; field < 22; ++field) {
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
    if (!*p) return -1;
  }
  char* end = nullptr;
  const long long ticks = std::strtoll(p, &end, 10);
  return end == p ? -1 : ticks;
}

}  // namespace

void MarkMainEntry() { g_mainEntry = std::chrono::steady_clock::now(); }

std::optional<double> MillisecondsSinceMainEntry() {
  if (!g_mainEntry) return std::nullopt;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *g_mainEntry).count();
}

std::optional<double> MillisecondsSinceProcessStart() {
  const long long ticks = ProcessStartTicks();
  const long perSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks < 0 || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
  return nowMs - static_cast<double>(ticks) * 1e3 / static_cast<double>(perSecond);
}

}  // namespace Quillmoor
