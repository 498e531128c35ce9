// WebGame: the browser's composition root, the twin of the desktop's RunGame. It builds the engine
// and every system in frame order with the web backends (canvas, Web Audio, IndexedDB folder, fetch),
// loads the designer data from the page's packaged files, registers the scenes and is then driven
// by the browser, one frame per animation frame. Build it once the data folder has been loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quillmoor {

struct WebGameOptions {
  bool trace = false;                  // trace lines go to the console, one JSON line each
  std::optional<std::uint64_t> seed;   // replays a run exactly
  std::string scene;                   // empty: the game's first scene
};

// From the page's query string: "?trace=1&seed=7&scene=Ingame" (unknown keys are ignored).
WebGameOptions ParseWebGameOptions(std::string_view query);

class WebGame {
 public:
  // Null with a one-line reason when the game cannot start (no WebGL2, refused designer data).
  static std::unique_ptr<WebGame> Start(const WebGameOptions& options, std::string& error);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  static constexpr double kBackgroundTickSeconds = 1.0;

  // One frame at `nowSeconds` of the page's clock.
  void Frame(double nowSeconds);
  // Call every kBackgroundTickSeconds: runs a (paused) frame when the page is hidden and animation
  // frames have stopped; does nothing otherwise.
  void BackgroundTick(double nowSeconds);

 private:
  struct Parts;
  WebGame();
  std::unique_ptr<Parts> parts_;
  double lastNow_ = -1.0;
};

}  // namespace Quillmoor
