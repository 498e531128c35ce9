// IngameViews: the few view calls that play makes (show a view, the HUD's time and immortal
// gauges). The view manager implements it and installs itself; without one the calls do nothing,
// so play runs headless and in tests without any view.
#pragma once

#include "ui/view_type.h"

namespace Quillmoor {

class IngameViews {
 public:
  virtual ~IngameViews() = default;
  // ViewManager.Instance.OnShowView(viewType).
  virtual void OnShowView(ViewType viewType) = 0;
  // The in-game view's time gauge, filled currentTime / totalTime.
  virtual void SetTimeSlider(float currentTime, float totalTime) = 0;
  // The in-game view's immortal gauge: white, filled currentBreak / totalBreak ...
  virtual void SetImmortalSlider(int currentBreak, int totalBreak) = 0;
  // ... or red, filled value (immortal mode running down).
  virtual void SetImmortalSlider(float value) = 0;

  // Not owned; null removes it. The installer must remove itself before it goes.
  static void Install(IngameViews* views);
  static IngameViews* Installed();

  // The calls play makes: forwarded to the installed views, or nothing.
  static void ShowView(ViewType viewType);
  static void TimeSlider(float currentTime, float totalTime);
  static void ImmortalSlider(int currentBreak, int totalBreak);
  static void ImmortalSlider(float value);
};

}  // namespace Quillmoor
