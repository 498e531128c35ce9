// WebGame: the browser's run. It opens the canvas and its renderer and hands them, with the other
// web backends (Web Audio, the IndexedDB folder, fetch, Notification and Web Share), to the
// GameComposition the desktop uses too; the browser then drives it, one frame per animation frame.
// Build it once the data folder has been loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace Quillmoor {

struct WebGameOptions {
  bool trace = false;                  // trace lines go to the console, one JSON line each
  std::optional<std::uint64_t> seed;   // replays a run exactly
  std::string scene;                   // empty: the game's first scene
  bool autoplay = false;               // the bot plays the levels (measurements, demos)
};

// From the page's query string: "?trace=1&seed=7&scene=Ingame&autoplay=1" (unknown keys are ignored).
WebGameOptions ParseWebGameOptions(std::string_view query);

class WebGame {
 public:
  // Opens the canvas and shows the loading view; the rest is built over the next frames. Null with
  // a one-line reason when the game cannot start (no WebGL2).
  static std::unique_ptr<WebGame> Start(const WebGameOptions& options, std::string& error);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  static constexpr double kBackgroundTickSeconds = 1.0;

  // One frame at `nowSeconds` of the page's clock. Until the game is built (see started()) each
  // frame first builds one more part of it under the loading view. False once the start has
  // failed, with the reason in startError(); the game then runs no more frames.
  bool Frame(double nowSeconds);
  // True from the frame that first ran the first scene (the one after it was built).
  bool started() const { return started_ && !sceneBuiltThisFrame_; }
  // Nothing to build until the designer data and fonts have arrived: time for work ahead.
  bool WaitingForContent() const { return !started_ && !contentIn_ && lastNow_ >= 0.0; }
  const std::string& startError() const { return startError_; }
  // Call every kBackgroundTickSeconds: runs a (paused) frame when the page is hidden and animation
  // frames have stopped; does nothing otherwise.
  void BackgroundTick(double nowSeconds);
  // CSS position in the canvas of a shown element by object name (the ad overlay's close button
  // while an ad is up, else a UI element); for tests and tools.
  std::optional<glm::vec2> FindElementOnPage(std::string_view name) const;

 private:
  struct Parts;
  WebGame();
  std::unique_ptr<Parts> parts_;
  double lastNow_ = -1.0;
  bool contentIn_ = false;  // the designer data and whole fonts are in the file system
  bool started_ = false;
  bool sceneBuiltThisFrame_ = false;
  std::string startError_;
};

}  // namespace Quillmoor
