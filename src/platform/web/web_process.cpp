// The process helper (platform/process/process.h) in the browser: a page starts no programs, so
// nothing is ever found and every start fails as a value. The callers (desktop notifications, the
// clipboard and file opener) then fall back to their trace-only behaviour.
#include "platform/process/process.h"

namespace Quillmoor {

std::string FindProgram(const std::string& /*program*/) { return {}; }

SpawnResult SpawnDetached(const std::vector<std::string>& argv, const std::string& /*input*/) {
  SpawnResult r;
  r.error = "the browser starts no programs" + (argv.empty() ? std::string() : " (" + argv.front() + ")");
  return r;
}

}  // namespace Quillmoor
