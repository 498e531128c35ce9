// WebStorage: mounting, the first read and coalesced copies back, traced as "storage_sync" so tests
// know when a save has reached IndexedDB.
#include "platform/web/web_storage.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <utility>

#include "engine/core/frame_stats.h"
#include "engine/core/trace.h"

namespace Quillmoor {
namespace {

// Frames until a sync asked for with SyncNextFrame (0: none asked).
int g_syncInFrames = 0;

// Keeps Load's callback until the browser reports back: qm_web_storage_loaded receives only a
// number from the page, so it fetches the callback here.
std::function<void(bool)>& ReadyCallback() {
  static std::function<void(bool)> ready;
  return ready;
}

// clang-format off
// The page may have read the kept copy already (shell.html, Module.qmKept): then its entries go
// into the empty folder as IDBFS's own first read would put them, and later copies reuse its
// database. Otherwise, or if that fails, IDBFS reads it.
EM_JS(void, qm_storage_mount, (const char* dirPtr), {
  const dir = UTF8ToString(dirPtr);
  try { FS.mkdir(dir); } catch (e) {}
  FS.mount(IDBFS, {}, dir);
  const readItself = () => FS.syncfs(true, (err) => {
    if (err) console.warn('quillmoor: kept data could not be read:', err);
    _qm_web_storage_loaded(err ? 0 : 1);
  });
  const kept = Module.qmKept;
  if (!kept) return readItself();
  const take = () => {
    kept.ready = null;
    if (kept.state !== 'read') return readItself();
    const order = kept.paths.map((path, i) => i)
      .filter((i) => typeof kept.paths[i] === 'string' && kept.entries[i] && kept.entries[i]['timestamp'] instanceof Date)
      .sort((a, b) => (kept.paths[a] < kept.paths[b] ? -1 : kept.paths[a] > kept.paths[b] ? 1 : 0));
    let failed = null;
    for (const i of order) {
      IDBFS.storeLocalEntry(kept.paths[i], kept.entries[i], (err) => { if (err && !failed) failed = err; });
      if (failed) break;
    }
    kept.paths = kept.entries = null;
    if (failed) {
      console.warn('quillmoor: kept data could not be read:', failed);
      return _qm_web_storage_loaded(0);
    }
    IDBFS.dbs[dir] = kept.db;
    _qm_web_storage_loaded(1);
  };
  if (kept.state === 'reading') kept.ready = take;
  else take();
});

// The flags sit on Module so that separate calls share them. Three calls during one copy set
// `again` once and cause one further copy, which picks up files written since. `again` is cleared
// before syncfs starts, so a request arriving mid-copy is not lost.
EM_JS(void, qm_storage_sync, (), {
  const s = Module.qmSync || (Module.qmSync = { busy: false, again: false });
  if (s.busy) { s.again = true; return; }
  const run = () => {
    s.busy = true;
    s.again = false;
    FS.syncfs(false, (err) => {
      s.busy = false;
      if (err) console.warn('quillmoor: data could not be kept:', err);
      _qm_web_storage_synced(err ? 0 : 1);
      if (s.again) run();
    });
  };
  run();
});
// clang-format on

}  // namespace

void WebStorage::Load(std::function<void(bool ok)> ready) {
  ReadyCallback() = std::move(ready);
  qm_storage_mount(kDataDir);
}

void WebStorage::Sync() {
  g_syncInFrames = 0;
  FrameStats::PartClock clock;
  qm_storage_sync();
  clock.Lap("storage_sync");
}

// Two counts: the frame that asked may not have reached this system's turn yet.
void WebStorage::SyncNextFrame() {
  if (g_syncInFrames == 0) g_syncInFrames = 2;
}

void WebStorage::AfterFrame(double realTime) {
  if (g_syncInFrames > 0 && --g_syncInFrames == 0) {
    lastSync_ = realTime;
    Sync();
    return;
  }
  if (realTime - lastSync_ < kPeriodicSyncSeconds) return;
  lastSync_ = realTime;
  Sync();
}

void WebStorage::OnAppPause(bool paused) {
  if (paused) Sync();
}

void WebStorage::OnQuit() { Sync(); }

}  // namespace Quillmoor

extern "C" {

// Moves the callback into a local first, so a Load made from inside `ready` cannot replace the
// function being run.
EMSCRIPTEN_KEEPALIVE void qm_web_storage_loaded(int ok) {
  std::function<void(bool)> ready = std::move(Quillmoor::ReadyCallback());
  if (ready) ready(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void qm_web_storage_synced(int ok) {
  if (!Quillmoor::Trace::Enabled()) return;
  Quillmoor::TraceLine("storage_sync").Add("ok", ok != 0).Emit();
}

}  // extern "C"
