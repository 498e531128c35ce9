// Character scene start-up.
#include "progression/character_manager.h"

#include "engine/core/time.h"
#include "ui/view_manager.h"

namespace Quillmoor {

void CharacterManager::Start() {
  Time::SetTargetFrameRate(60);
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::CHARACTER_VIEW);
}

}  // namespace Quillmoor
