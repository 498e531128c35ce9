// PlayerController's calls to the services of later work: the selected ball's look and the
// screenshot taken when a level ends.
#include "engine/render/mesh_renderer.h"
#include "gameplay/player_controller.h"
#include "gameplay/service_access.h"
#include "progression/character_container.h"
#include "services/share_manager.h"

namespace Quillmoor {

void PlayerController::TakeSelectedLook() {
  const CharacterContainer* characters = Services::Characters();
  if (!characters || characters->CharacterCount() == 0) return;
  int index = characters->SelectedCharacterIndex();
  // A stored index the list does not have (a ball removed from the data, a hand-edited store)
  // falls back to the first ball instead of reading past the list.
  if (index < 0 || index >= characters->CharacterCount()) index = 0;
  const CharacterInforController* look = characters->CharacterInforControllers()[static_cast<std::size_t>(index)];
  if (meshFilter) meshFilter->SetSharedMesh(look->BallMesh());
  if (meshRenderer) meshRenderer->SetSharedMaterial(look->Material());
}

void PlayerController::StartScreenshot() {
  if (ShareManager* share = Services::Share()) share->StartRoutine(share->CRTakeScreenshot());
}

}  // namespace Quillmoor
