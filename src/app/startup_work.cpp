// The icons are painted when their pixels are first wanted, each once: the first frame, drawn while the
// worker is busy, waits at most for the icon being painted, or paints the one it needs itself.
#include "app/startup_work.h"

#include "engine/ui/icons.h"

namespace Quillmoor {

StartupWork::StartupWork()
    : worker_([] {
        while (PaintNextIcon()) {
        }
      }) {}

StartupWork::~StartupWork() { worker_.join(); }

}  // namespace Quillmoor
