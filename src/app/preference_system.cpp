// PreferenceSystem: the store's clock and the reports of its failed saves.
#include "app/preference_system.h"

#include <cstdio>

#include "engine/core/frame_stats.h"
#include "engine/core/trace.h"

namespace Quillmoor {

void PreferenceSystem::AfterFrame(double realTime) {
  FrameStats::PartClock clock;
  store_.Tick(realTime - lastRealTime_);  // the store counts real seconds between calls
  clock.Lap("after_frame.autosave");
  lastRealTime_ = realTime;
  Report();
}

void PreferenceSystem::OnAppPause(bool paused) {
  store_.OnAppPause(paused);
  Report();
}

void PreferenceSystem::OnQuit() {
  store_.OnQuit();
  Report();
}

void PreferenceSystem::Report() {
  const std::string& error = store_.LastSaveError();
  if (error.empty()) {
    if (failedAttempts_ == 0) return;
    std::fprintf(stderr, "quillmoor: progress saved again after %d failed attempts\n", failedAttempts_);
    if (Trace::Enabled()) TraceLine("save_recovered").Add("failed_attempts", failedAttempts_).Emit();
    failedAttempts_ = 0;
    reportedError_.clear();
    return;
  }
  // Each failed attempt once, however many frames pass before the next one.
  if (store_.FailedSaveCount() == countedSaves_) return;
  countedSaves_ = store_.FailedSaveCount();
  ++failedAttempts_;
  if (Trace::Enabled()) TraceLine("save_failed").Add("error", error).Add("attempt", failedAttempts_).Emit();
  if (error != reportedError_) {
    std::fprintf(stderr, "quillmoor: progress could not be saved (%s); trying again\n", error.c_str());
    reportedError_ = error;
  }
}

}  // namespace Quillmoor
