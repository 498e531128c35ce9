// Selectable state and its target graphic.
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"

namespace Quillmoor {

bool Selectable::IsInteractable() const {
  return interactable_ && groupInteractable_ && isActiveAndEnabled();
}

// Disabled is tested first, so it overrides any press or hover. A press whose pointer has moved
// off matches neither pointer case and shows Normal, then Pressed again when the pointer returns.
SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_ && !pressed_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Graphic* Selectable::TargetGraphic() const {
  if (targetGraphic) return targetGraphic;
  return GetComponent<Graphic>();
}

}  // namespace Quillmoor
