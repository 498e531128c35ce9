// Input scripts for headless runs: one command per line, "<frame> <command> [args]", with "#"
// starting a comment. Parsing is a pure function so bad scripts are refused before a run starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.h"

namespace Quillmoor {

enum class ScriptCommandKind { Down, Move, Up, Click, Text, Pause, Resume, ClockAdvance, ClockSet, Quit };

struct ScriptCommand {
  int line = 0;   // 1-based, for messages
  long frame = 0; // 0-based frame of the run at whose start it applies
  ScriptCommandKind kind = ScriptCommandKind::Quit;
  float x = 0.0f, y = 0.0f;  // script pixels: the screen scaled to 1080 wide (1920 high at 9:16)
  std::string text;          // click: element name; text: UTF-8 to type
  double seconds = 0.0;      // clock +SECONDS
  LocalDateTime clock;       // clock YYYY-MM-DDTHH:MM:SS
};

struct InputScript {
  std::vector<ScriptCommand> commands;  // sorted by frame, file order within a frame
  bool hasQuit = false;
};

struct ScriptParseResult {
  bool ok = true;
  std::string error;  // "line N: reason"
  InputScript script;
};

ScriptParseResult ParseInputScript(std::string_view text);

}  // namespace Quillmoor
