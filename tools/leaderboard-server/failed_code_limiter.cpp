// FailedCodeLimiter: one bucket per address in a map, refilled lazily when the address is seen.
#include "failed_code_limiter.h"

#include <algorithm>

#include "server_log.h"

namespace Quillmoor {

// Keeps a balance of tokens per address: a wrong code takes one, passing time gives them back, and
// requests are held back while less than one is left. Blocked and Failed both update the balance
// through Refill under the same lock and feed the counters that LogActivity prints. Only Failed
// brings a new address into the map.
FailedCodeLimiter::Bucket& FailedCodeLimiter::Refill(std::string_view address,
                                                     Clock::time_point now) {
  auto found = buckets_.find(std::string(address));
  if (found == buckets_.end()) {
    if (buckets_.size() >= limits_.tracked_addresses) ForgetQuiet(now);
    found = buckets_.emplace(std::string(address), Bucket{limits_.burst, now}).first;
  }
  Bucket& bucket = found->second;
  const std::chrono::duration<double> elapsed = now - bucket.updated;
  // With the default limits, an empty bucket holds 1.5 tokens after 0.3 s and stops at 10 after 2
  // s.
  bucket.tokens = std::min(limits_.burst, bucket.tokens + elapsed.count() * limits_.per_second);
  bucket.updated = now;
  return bucket;
}

void FailedCodeLimiter::ForgetQuiet(Clock::time_point now) {
  // After this long (10 / 5 = 2 s by default) even an empty bucket is full again, so dropping it
  // changes nothing for its address.
  const auto full_after = std::chrono::duration<double>(limits_.burst / limits_.per_second);
  std::erase_if(buckets_, [&](const auto& entry) { return now - entry.second.updated >= full_after; });
  // A flood from more addresses than can be tracked: forget them all rather than grow.
  if (buckets_.size() >= limits_.tracked_addresses) buckets_.clear();
}

bool FailedCodeLimiter::Blocked(std::string_view address, Clock::time_point now) {
  if (!tracking_.load(std::memory_order_relaxed)) return false;
  std::lock_guard lock(mutex_);
  const auto found = buckets_.find(std::string(address));
  // Checked before Refill, which would otherwise create a bucket for an address that has sent no
  // wrong code.
  if (found == buckets_.end()) return false;
  if (Refill(address, now).tokens >= 1.0) return false;
  ++refused_since_log_;
  last_address_ = address;
  LogActivity(now);
  return true;
}

void FailedCodeLimiter::Failed(std::string_view address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  tracking_.store(true, std::memory_order_relaxed);
  Bucket& bucket = Refill(address, now);
  // Stopping at zero bounds the wait for the next token to 1 / per_second.
  bucket.tokens = std::max(0.0, bucket.tokens - 1.0);
  ++failed_since_log_;
  last_address_ = address;
  LogActivity(now);
}

void FailedCodeLimiter::LogActivity(Clock::time_point now) {
  // Returning early leaves the counts in place, so they go into the next line logged.
  if (now - last_log_ < std::chrono::seconds(1)) return;
  LogLine("wrong codes: " + std::to_string(failed_since_log_) + " refused (403) and " +
          std::to_string(refused_since_log_) + " requests held back (429) since the last such line; "
          "the last from " + last_address_);
  last_log_ = now;
  failed_since_log_ = 0;
  refused_since_log_ = 0;
}

}  // namespace Quillmoor
