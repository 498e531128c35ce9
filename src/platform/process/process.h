// Starting the desktop's helper programs (notify-send, xdg-open, a clipboard tool) from an argument
// list with posix_spawnp: no shell ever sees the arguments, so titles and paths cannot inject commands.
// Children are reaped on a background thread; nothing here blocks the caller. POSIX only.
#pragma once

#include <string>
#include <vector>

namespace Quillmoor {

// The full path of an executable named `program` on PATH; empty when there is none.
std::string FindProgram(const std::string& program);

struct SpawnResult {
  bool ok = false;
  std::string error;  // why the program could not be started
};

// Starts argv[0] (looked up on PATH) with the given arguments. When `input` is not empty it is
// written to the program's standard input, which is then closed; otherwise stdin is /dev/null.
// Standard output and error go to /dev/null.
SpawnResult SpawnDetached(const std::vector<std::string>& argv, const std::string& input = {});

}  // namespace Quillmoor
