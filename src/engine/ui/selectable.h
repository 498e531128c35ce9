// Selectable: the part of a button or input field that takes presses: an interactable flag
// (a non-interactable one looks disabled and lets presses through), tints for its states
// applied to its target graphic at draw time, and the state the event system keeps on it.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_component.h"

namespace Quillmoor {

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

struct ColorTints {
  glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public UiComponent {
 public:
  UiKind uiKind() const override { return UiKind::Selectable; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Enabled, interactable, active, and no enclosing group forbids it (as of the last layout).
  bool IsInteractable() const;

  // The graphic that shows the state; the Graphic on this object when left null.
  Graphic* targetGraphic = nullptr;
  ColorTints colors;

  SelectionState state() const;
  Graphic* TargetGraphic() const;

 protected:
  friend class EventSystem;
  friend struct UiLayoutAccess;
  // Called by the event system in the input step.
  virtual void OnPress(glm::vec2 /*screen*/) {}
  // Called in the event system's update for a release inside after a press inside.
  virtual void OnClick() {}

  bool pressed_ = false;        // held down since a press on it
  bool pointerInside_ = false;  // the pointer is over it (hover, or while pressed)
  bool groupInteractable_ = true;

 private:
  bool interactable_ = true;
};

}  // namespace Quillmoor
