// quillmoor: the game's entry point.
#include "app/app_options.h"
#include "app/game_app.h"
#include "app/startup_work.h"
#include "platform/process/process_clock.h"

int main(int argc, char** argv) {
  Quillmoor::MarkMainEntry();
  Quillmoor::ParsedOptions parsed = Quillmoor::ParseAppOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  // A window's first frame waits for the GL driver to load; the icons are drawn meanwhile.
  if (parsed.options->headless || parsed.options->checkData) return Quillmoor::RunGame(*parsed.options, argv[0]);
  const Quillmoor::StartupWork work;
  return Quillmoor::RunGame(*parsed.options, argv[0]);
}
