// One line at a time to stderr from any thread, and a guard that lets each kind of failure through
// once until the thing that failed works again. Nothing here knows the codes: callers never pass them.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace Quillmoor {

// Writes `line` and a line feed to stderr as one write, so lines of threads never interleave.
void LogLine(std::string_view line);

class FailureLog {
 public:
  explicit FailureLog(std::string subject) : subject_(std::move(subject)) {}

  // Logs "<subject> failed (<kind>): <reason>" the first time `kind` is seen since the last Recovered().
  void Failed(std::string_view kind, std::string_view reason);
  // Logs "<subject> works again" once if anything has failed since the last call.
  void Recovered();

 private:
  const std::string subject_;
  std::atomic<bool> failing_{false};  // lets Recovered() skip the lock on the usual path
  std::mutex mutex_;
  std::set<std::string, std::less<>> seen_;
};

}  // namespace Quillmoor
