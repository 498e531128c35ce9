// The composition root: builds the engine and every system for the chosen backend, loads the
// designer data, registers the scenes and runs the frame loop. main() only parses options.
#pragma once

#include "app/app_options.h"

namespace Quillmoor {

// Returns the process exit status (0, or 2 for usage and start-up errors).
int RunGame(const AppOptions& options, const char* argv0);

}  // namespace Quillmoor
