// CLI11 definitions of the game's options.
#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Quillmoor {

// CLI11 writes straight into the fields of o as it parses; the values that need more than its own
// checks go into locals first and are copied over once they pass. An empty options member means
// the run ends with the exit code beside it.
ParsedOptions ParseAppOptions(int argc, char** argv) {
  CLI::App app{"Quillmoor: smash down the tower before the countdown ends."};
  app.set_version_flag("--version", "quillmoor 0.1");
  AppOptions o;
  std::string window;
  std::string frames;
  std::uint64_t seed = 0;
  app.add_flag("--headless", o.headless, "Run without a window at a fixed frame time");
  app.add_option("--frames", frames, "Stop after N frames");
  app.add_option("--dt", o.dt, "Headless frame time in seconds (default 1/60)")->check(CLI::Range(1e-4, 1.0));
  auto* seedOpt = app.add_option("--seed", seed, "Seed every random draw (tests and tools)");
  app.add_option("--data-dir", o.dataDir, "Folder for preferences, cache and notifications");
  app.add_option("--content-dir", o.contentDir, "Designer data folder (default: data/ beside the game)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--scene", o.scene, "Scene to open first");
  app.add_option("--input", o.inputFile, "Input script for a headless run")->check(CLI::ExistingFile);
  app.add_option("--trace", o.traceFile, "Write a JSON-lines trace of the run");
  app.add_option("--pref", o.prefs, "KEY=VALUE: set a preference before the first frame (repeatable)");
  app.add_option("--window", window, "Window size WxH (default 540x960); with --headless, the screen's (default 1080x1920)");
  app.add_option("--screenshot", o.screenshotFile, "Render --frames N frames (default 30) and save the last as PNG");
  app.add_flag("--check-data", o.checkData, "Validate the designer data and exit (2 when it has problems)");
  app.add_flag("--autoplay", o.autoplay, "Let the bot play the levels (soak runs, demos)");

  // Help and version requests are exceptions derived from ParseError, so their handlers must come
  // first; caught below, --help would end with status 2 instead of printing its text and giving 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::CallForVersion& e) {
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "quillmoor: %s (see --help)\n", e.what());
    return {std::nullopt, 2};
  }
  // The count tells an explicit --seed 0 from no seed at all, which leaves o.seed empty.
  if (seedOpt->count() > 0) o.seed = seed;
  // A range check lets NaN through (every comparison with it is false).
  if (!std::isfinite(o.dt)) {
    std::fprintf(stderr, "quillmoor: --dt wants a finite number of seconds, got '%g'\n", o.dt);
    return {std::nullopt, 2};
  }
  // Without the option o.frames stays -1, which RunGame reads as no count given.
  if (app.count("--frames") > 0) {
    long n = 0;
    const char* end = frames.data() + frames.size();
    const auto [at, ec] = std::from_chars(frames.data(), end, n);
    // The whole text must be used up: "12x" stops at the x, an empty value and "+5" give an error
    // code, and so does a number too large for long.
    if (ec != std::errc() || at != end || n < 1) {
      std::fprintf(stderr, "quillmoor: --frames wants a whole number from 1 to %ld, got '%s'\n",
                   std::numeric_limits<long>::max(), frames.c_str());
      return {std::nullopt, 2};
    }
    o.frames = n;
  }
  if (!window.empty()) {
    int w = 0, h = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "540x960" fills two fields and passes, "540x960p" fills
    // three and "540" only one, so both are refused.
    if (std::sscanf(window.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
      std::fprintf(stderr, "quillmoor: --window wants WxH such as 540x960, got '%s'\n", window.c_str());
      return {std::nullopt, 2};
    }
    o.windowWidth = w;
    o.windowHeight = h;
    o.windowGiven = true;
  }
  for (const std::string& p : o.prefs) {
    // An empty string has no '=', so front() is never reached on one. "KEY=" passes with an empty
    // value; "=5" has no key and is refused.
    if (p.find('=') == std::string::npos || p.front() == '=') {
      std::fprintf(stderr, "quillmoor: --pref wants KEY=VALUE, got '%s'\n", p.c_str());
      return {std::nullopt, 2};
    }
  }
  return {o, 0};
}

}  // namespace Quillmoor
