// The icons are drawn by IconSprite, whose cache is locked per icon: a view built while the worker is
// busy waits at most for the icon being drawn, or draws the one it needs itself.
#include "app/startup_work.h"

#include "engine/ui/icons.h"

namespace Quillmoor {

StartupWork::StartupWork()
    : worker_([] {
        for (std::size_t i = 0; i < kIconCount; ++i) IconSprite(static_cast<Icon>(i));
      }) {}

StartupWork::~StartupWork() { worker_.join(); }

}  // namespace Quillmoor
