// WebStorage: the game's data directory kept in the browser's IndexedDB. The folder itself lives in
// memory (IDBFS over MEMFS): Load copies what the browser kept into it before the game starts, and
// each Sync copies the whole folder back in one IndexedDB transaction, so what is kept is always one
// whole earlier state of the folder. The preference store's temporary, backup and damaged-file
// handling works inside the folder as on the desktop, and its recovery promises carry over.
// Relies on Emscripten's FS and IDBFS (link with -lidbfs.js).
#pragma once

#include <functional>

#include "engine/core/engine_system.h"

namespace Quillmoor {

class WebStorage : public EngineSystem {
 public:
  static constexpr const char* kDataDir = "/quillmoor";
  // Files written without telling anyone (notifications) are copied at least this often.
  static constexpr double kPeriodicSyncSeconds = 10.0;

  // Mounts kDataDir and starts reading what the browser kept; `ready(ok)` is called once, from the
  // browser's event loop, when the folder holds it (ok false: nothing could be read, the folder is
  // empty and the game starts fresh).
  static void Load(std::function<void(bool ok)> ready);
  // Copies the folder to IndexedDB. At most one copy runs; calls during it queue one more.
  static void Sync();
  // Sync in a later frame: a save's own file work and the copy's start are each several
  // milliseconds at a slow phone's pace, too much for the one frame of play that autosaves.
  static void SyncNextFrame();

  void AfterFrame(double realTime) override;
  void OnAppPause(bool paused) override;  // going to the background copies at once
  void OnQuit() override;

 private:
  double lastSync_ = 0.0;
};

}  // namespace Quillmoor
