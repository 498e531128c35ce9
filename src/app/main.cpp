// quillmoor: the game's entry point.
#include "app/app_options.h"
#include "app/game_app.h"
#include "platform/process/process_clock.h"

int main(int argc, char** argv) {
  Quillmoor::MarkMainEntry();
  Quillmoor::ParsedOptions parsed = Quillmoor::ParseAppOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return Quillmoor::RunGame(*parsed.options, argv[0]);
}
