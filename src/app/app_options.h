// The game's command line. Parsing reports usage errors as a message and exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quillmoor {

struct AppOptions {
  bool headless = false;
  long frames = -1;
  double dt = 1.0 / 60.0;
  std::optional<std::uint64_t> seed;
  std::string dataDir;     // empty: the user's data directory
  std::string contentDir;  // empty: data/ beside the executable
  std::string scene;       // empty: the game's first scene
  std::string inputFile;
  std::string traceFile;
  std::vector<std::string> prefs;  // KEY=VALUE
  int windowWidth = 540, windowHeight = 960;
  bool windowGiven = false;  // a headless run then uses it as its screen (else 1080x1920)
  std::string screenshotFile;
  bool checkData = false;
  bool autoplay = false;
};

struct ParsedOptions {
  std::optional<AppOptions> options;  // empty when the run should end with exitCode
  int exitCode = 0;
};

ParsedOptions ParseAppOptions(int argc, char** argv);

}  // namespace Quillmoor
