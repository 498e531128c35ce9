// Forwarding of play's view calls to the installed views; the trace records each view shown.
#include "gameplay/ingame_views.h"

#include "engine/core/trace.h"

namespace Quillmoor {
namespace {
IngameViews* g_views = nullptr;
}  // namespace

void IngameViews::Install(IngameViews* views) { g_views = views; }
IngameViews* IngameViews::Installed() { return g_views; }

void IngameViews::ShowView(ViewType viewType) {
  if (Trace::Enabled()) TraceLine("ingame_view").Add("view", ToString(viewType)).Emit();
  if (g_views) g_views->OnShowView(viewType);
}

void IngameViews::TimeSlider(float currentTime, float totalTime) {
  if (g_views) g_views->SetTimeSlider(currentTime, totalTime);
}

void IngameViews::ImmortalSlider(int currentBreak, int totalBreak) {
  if (g_views) g_views->SetImmortalSlider(currentBreak, totalBreak);
}

void IngameViews::ImmortalSlider(float value) {
  if (g_views) g_views->SetImmortalSlider(value);
}

}  // namespace Quillmoor
