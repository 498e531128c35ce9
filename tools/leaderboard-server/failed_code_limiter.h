// Counts wrong codes per client address and says when an address must wait: a token bucket per
// address, refilled at a few a second. Logs wrong codes and refusals at most once a second. Thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Quillmoor {

struct FailedCodeLimits {
  double per_second = 5.0;  // wrong codes an address may keep sending each second
  double burst = 10.0;      // and all at once after a quiet spell
  std::size_t tracked_addresses = 100000;  // beyond this, quiet addresses are forgotten first
};

class FailedCodeLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FailedCodeLimiter(FailedCodeLimits limits = {}) : limits_(limits) {}

  // True while `address` has used up its wrong codes: the request is answered 429 without looking
  // at its code, so a guess that happens to be right cannot be told from one that is not.
  bool Blocked(std::string_view address, Clock::time_point now = Clock::now());
  // Counts one wrong code from `address`.
  void Failed(std::string_view address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
  };
  // With the lock held: the bucket of `address` filled up to `now`.
  Bucket& Refill(std::string_view address, Clock::time_point now);
  void ForgetQuiet(Clock::time_point now);
  // At most one line a second, whatever the flood.
  void LogActivity(Clock::time_point now);

  const FailedCodeLimits limits_;
  std::atomic<bool> tracking_{false};  // any address at all: lets Blocked() skip the lock
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point last_log_{};
  std::uint64_t failed_since_log_ = 0;
  std::uint64_t refused_since_log_ = 0;
  std::string last_address_;
};

}  // namespace Quillmoor
