// BaseViewController: the base of the game's eight views. Each view overrides OnShow (lay out and
// start the entrance animations) and OnClose (put the animated parts back to their hidden start and
// deactivate the view). The five helpers start timed routines on the view itself, so closing the
// view ends them. Relies on the engine's routines and the UI toolkit's RectTransform and CanvasGroup.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "ui/view_type.h"

namespace Quillmoor {

class CanvasGroup;
class RectTransform;

class BaseViewController : public Component {
 public:
  // Designer data; the view manager does not consult it.
  Quillmoor::ViewType viewType = Quillmoor::ViewType::HOME_VIEW;
  Quillmoor::ViewType ViewType() const { return viewType; }

  virtual void OnShow() {}
  virtual void OnClose() {}
  // The controller's class name, for the trace ("HomeViewController").
  virtual const char* ControllerName() const = 0;

  // Each starts the routine of the same name with a CR prefix on this view and returns at once.
  // Elements and groups must be parts of this view (they live as long as it does).
  void MoveElement(RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos, float movingTime);
  void ScaleElement(RectTransform* rect, glm::vec2 startScale, glm::vec2 endScale, float scalingTime);
  void FadeInGroup(CanvasGroup* fadeGroup, float fadingTime, float delay);
  void FadeOutGroup(CanvasGroup* fadeGroup, float fadingTime);
  // sceneName: "Home", "Ingame" or "Character". Dropped if the view closes during the delay.
  void LoadScene(const std::string& sceneName, float delay);

  // Quartic ease-out of u = elapsed / duration (u not clamped): clamp(1 - (u - 1)^4, 0, 1).
  static float EaseOutQuart(float u);

  // The routines. Each step adds the frame's scaled delta time before it eases; the test
  // elapsed < duration comes before each step, and the first step runs in the starting frame.
  // An element already at endPos (each coordinate rounded to the nearest whole unit, halves to
  // even) is left where it is.
  Routine CRMoveRect(RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos, float movingTime);
  Routine CRScaleRect(RectTransform* rect, glm::vec2 startScale, glm::vec2 endScale, float scalingTime);
  // Waits `delay` (scaled; 0 still waits a frame) with the opacity as it is, then fades from 0.
  Routine CRFadeInGroup(CanvasGroup* fadeGroup, float fadingTime, float delay);
  Routine CRFadeOutGroup(CanvasGroup* fadeGroup, float fadingTime);
  // Waits `delay`, records the target with LoadingManager and loads "Loading" (end of this frame).
  Routine CRLoadScene(std::string sceneName, float delay);
};

}  // namespace Quillmoor
