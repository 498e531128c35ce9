// EndResultLook: colours and the depth line by result.
#include "ui/end_result_look.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/ingame_manager.h"

namespace Quillmoor {

std::string EndResultLook::DepthLine(float progress) {
  // Clamping keeps the figure within 0 to 100. The small addend covers float products that land
  // just under a whole percent, which floor would otherwise drop by one; 0.999 still gives 99.
  const int percent = static_cast<int>(std::floor(std::clamp(progress, 0.0f, 1.0f) * 100.0f + 1e-4f));
  return "REACHED " + std::to_string(percent) + "% OF THE TOWER";
}

void EndResultLook::OnEnable() {
  // Without an in-game controller the result counts as failed, and the depth line reads 0%.
  const IngameManager* game = IngameManager::Instance();
  const bool completed = game && game->IngameState() == IngameState::Ingame_CompleteLevel;
  if (sunburstImage) sunburstImage->SetColor(completed ? completedSunburst : failedSunburst);
  if (backdropImage) backdropImage->SetColor(completed ? completedBackdrop : failedBackdrop);
  if (!depthText) return;
  depthText->gameObject().SetActive(!completed);
  // The line was just hidden for a completed level, so its text is neither set nor traced.
  if (completed) return;
  depthText->SetText(DepthLine(game ? game->TowerProgress() : 0.0f));
  if (Trace::Enabled()) TraceLine("hud_text").Add("text", depthText->text()).Emit();
}

}  // namespace Quillmoor
