// The headless backend: runs the engine at a fixed frame time, feeding it an input script.
// Real time advances by the same step, so runs repeat exactly.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "platform/headless/input_script.h"

namespace Quillmoor {

struct HeadlessOptions {
  long frames = -1;            // stop after this many frames; -1: run until the script quits
  double dt = 1.0 / 60.0;
  InputScript script;
  // Centre (screen pixels) of the shown UI element of that name, if any; set by the app
  // once the UI exists.
  std::function<std::optional<glm::vec2>(const std::string&)> findElement;
  // Script positions are 1080 wide whatever the screen: down and move are scaled by this.
  float screenPixelsPerScriptPixel = 1.0f;
};

struct HeadlessResult {
  bool ok = true;
  std::string error;  // "line N: ..." when a command could not be carried out
  long framesRun = 0;
};

class HeadlessRunner {
 public:
  explicit HeadlessRunner(Engine& engine) : engine_(engine) {}
  HeadlessResult Run(const HeadlessOptions& options);

 private:
  bool Apply(const ScriptCommand& cmd, const HeadlessOptions& options, std::string& error);
  Engine& engine_;
};

}  // namespace Quillmoor
