// LogLine and FailureLog. Relies on POSIX write(2) so that a line is one write.
#include "server_log.h"

#include <unistd.h>

namespace Quillmoor {

void LogLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (n <= 0) return;  // nowhere to log to: nothing better to do
    written += static_cast<std::size_t>(n);
  }
}

void FailureLog::Failed(std::string_view kind, std::string_view reason) {
  {
    std::lock_guard lock(mutex_);
    failing_.store(true, std::memory_order_relaxed);
    if (!seen_.emplace(kind).second) return;
  }
  std::string line = subject_;
  line += " failed (";
  line += kind;
  line += "): ";
  line += reason;
  LogLine(line);
}

void FailureLog::Recovered() {
  if (!failing_.load(std::memory_order_relaxed)) return;
  {
    std::lock_guard lock(mutex_);
    if (seen_.empty()) return;
    seen_.clear();
    failing_.store(false, std::memory_order_relaxed);
  }
  LogLine(subject_ + " works again");
}

}  // namespace Quillmoor
