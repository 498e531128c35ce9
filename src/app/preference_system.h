// Ties the preference store into the frame: autosave a second after changes, save on pause and
// on quit, and report every write to the trace. A save that fails is retried by the store (a
// second later, and at pause and quit); the first failure and the recovery go to stderr, every
// failed attempt and the recovery to the trace.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/storage/preference_store.h"

namespace Quillmoor {

class PreferenceSystem : public EngineSystem {
 public:
  explicit PreferenceSystem(PreferenceStore& store) : store_(store) {}
  void AfterFrame(double realTime) override;
  void OnAppPause(bool paused) override;
  void OnQuit() override;

  // Failed saves since the last good one.
  int FailedAttempts() const { return failedAttempts_; }

 private:
  void Report();

  PreferenceStore& store_;
  double lastRealTime_ = 0.0;
  int failedAttempts_ = 0;
  std::uint64_t countedSaves_ = 0;
  std::string reportedError_;
};

}  // namespace Quillmoor
