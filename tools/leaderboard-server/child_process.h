// Starting and ending a helper program (the leaderboard server, a redis-server) as a child of a test
// or benchmark. Relies on posix_spawn and waitpid.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace Quillmoor {

struct ChildStart {
  std::vector<std::string> args;  // args[0] is the program
  // Added to (or replacing in) this process's environment: how secrets reach the child, since
  // arguments are readable by every local user.
  std::vector<std::pair<std::string, std::string>> environment;
  int stdout_fd = -1;  // the child's stdout; -1 sends it to /dev/null
  std::string stderr_path;  // when set, the child's stderr goes to this file (created or emptied)
};

// Starts the child with default signal handling and no blocked signals, whatever this process has.
// Returns its process id, or -1 with `error` filled.
int SpawnChild(const ChildStart& start, std::string& error);

// Waits for `pid` to exit, killing it (SIGKILL) once `patience` has run out. Returns its exit status,
// or -1 when it had to be killed or did not exit normally.
int WaitForChild(int pid, std::chrono::steady_clock::duration patience);

}  // namespace Quillmoor
