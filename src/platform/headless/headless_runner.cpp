// Headless frame loop and script command dispatch.
#include "platform/headless/headless_runner.h"

#include "engine/input/input.h"

namespace Quillmoor {

// Walks the commands with one cursor, which works because the parser sorts them by frame. Those
// due are applied before the engine runs that frame, so a quit at frame 10 ends the run after
// frames 0 to 9 and framesRun is 10. A command that fails ends the run at once, with framesRun
// still counting the frames already completed.
HeadlessResult HeadlessRunner::Run(const HeadlessOptions& options) {
  HeadlessResult result;
  const auto& commands = options.script.commands;
  std::size_t next = 0;
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    bool quit = false;
    for (; next < commands.size() && commands[next].frame <= frame; ++next) {
      const ScriptCommand& cmd = commands[next];
      if (cmd.kind == ScriptCommandKind::Quit) {
        quit = true;
        break;
      }
      std::string error;
      if (!Apply(cmd, options, error)) {
        result.ok = false;
        result.error = "line " + std::to_string(cmd.line) + ": " + error;
        return result;
      }
    }
    if (quit) break;
    // With neither a frame limit nor a quit command nothing else would end the loop, so it stops
    // once the commands run out; an empty script runs no frame.
    if (options.frames < 0 && next >= commands.size() && !options.script.hasQuit) break;
    engine_.RunFrame(options.dt);
    result.framesRun = frame + 1;
  }
  return result;
}

bool HeadlessRunner::Apply(const ScriptCommand& cmd, const HeadlessOptions& options, std::string& error) {
  switch (cmd.kind) {
    case ScriptCommandKind::Down:
      // At a scale of 0.5, script x 200 becomes screen x 100.
      Input::Queue({PointerEventKind::Down, glm::vec2(cmd.x, cmd.y) * options.screenPixelsPerScriptPixel});
      return true;
    case ScriptCommandKind::Move:
      Input::Queue({PointerEventKind::Move, glm::vec2(cmd.x, cmd.y) * options.screenPixelsPerScriptPixel});
      return true;
    // The script gives no position for a release, so it takes the one Input reports now.
    case ScriptCommandKind::Up: Input::Queue({PointerEventKind::Up, Input::PointerPosition()}); return true;
    case ScriptCommandKind::Click: {
      // The finder answers in screen pixels, so no scaling follows; an unset finder counts as not
      // found.
      std::optional<glm::vec2> at = options.findElement ? options.findElement(cmd.text) : std::nullopt;
      if (!at) {
        error = "no UI element named '" + cmd.text + "' is shown";
        return false;
      }
      Input::Queue({PointerEventKind::Down, *at});
      Input::Queue({PointerEventKind::Up, *at});
      return true;
    }
    case ScriptCommandKind::Text: Input::QueueText(cmd.text); return true;
    case ScriptCommandKind::Pause: engine_.SetPaused(true); return true;
    case ScriptCommandKind::Resume: engine_.SetPaused(false); return true;
    case ScriptCommandKind::ClockAdvance: Time::AdvanceLocalClock(cmd.seconds); return true;
    case ScriptCommandKind::ClockSet: Time::SetLocalClock(cmd.clock); return true;
    case ScriptCommandKind::Quit: return true;
  }
  return true;
}

}  // namespace Quillmoor
