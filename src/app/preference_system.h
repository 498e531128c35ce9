// Ties the preference store into the frame: autosave a second after changes, save on pause and
// on quit, and report every write to the trace.
#pragma once

#include "engine/core/engine_system.h"
#include "engine/storage/preference_store.h"

namespace Quillmoor {

class PreferenceSystem : public EngineSystem {
 public:
  explicit PreferenceSystem(PreferenceStore& store) : store_(store) {}
  void AfterFrame(double realTime) override {
    store_.Tick(realTime - lastRealTime_);  // the store counts real seconds between calls
    lastRealTime_ = realTime;
  }
  void OnAppPause(bool paused) override { store_.OnAppPause(paused); }
  void OnQuit() override { store_.OnQuit(); }

 private:
  PreferenceStore& store_;
  double lastRealTime_ = 0.0;
};

}  // namespace Quillmoor
