// Where the game keeps its files: preferences in the user's data directory, designer data in
// data/ beside the executable. Both can be overridden from the command line.
#pragma once

#include <string>

namespace Quillmoor {

// $XDG_DATA_HOME/quillmoor, else ~/.local/share/quillmoor; created if missing. Empty on failure.
std::string ResolveDataDir(const std::string& override, std::string& error);
// $XDG_CACHE_HOME/quillmoor, else ~/.cache/quillmoor; <dataDir>/cache when --data-dir is given
// (tests never touch a real home). Created if missing. Empty on failure.
std::string ResolveCacheDir(const std::string& dataDirOverride, std::string& error);
// The data/ folder that ships beside the executable.
std::string DefaultContentDir(const char* argv0);

}  // namespace Quillmoor
