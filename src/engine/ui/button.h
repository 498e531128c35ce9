// Button: a Selectable that fires onClick when a press that began on it is released over it.
// onClick runs in the event system's update, so its handlers see a normal frame (timed
// routines they start take their first wait from this frame).
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace Quillmoor {

class Button : public Selectable {
 public:
  Event<> onClick;

 protected:
  void OnClick() override { onClick.Invoke(); }
};

}  // namespace Quillmoor
