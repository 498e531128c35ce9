// The content file: a first line of JSON, {"files": [[PATH, SIZE], ...]}, then the files' bytes in
// that order (scripts/pack-web-content). The page's script (shell.html) keeps the download in
// Module.qmContent: state "arriving", "arrived" (bytes held), "ready" or "failed" (error set).
#include "platform/web/web_content.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace Quillmoor::WebContent {
namespace {

// clang-format off
EM_JS(int, qm_content_poll, (), {
  const c = Module.qmContent;
  if (!c) return -1;
  if (c.state === 'arrived') {
    try {
      const bytes = c.bytes;
      const end = bytes.indexOf(10);
      if (end < 0) throw new Error('no index');
      const index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
      let at = end + 1;
      for (const entry of index.files) {
        const path = entry[0];
        const size = entry[1];
        if (typeof path !== 'string' || !path.startsWith('/') || path.includes('..') || !(size >= 0) || at + size > bytes.length) {
          throw new Error('bad entry ' + path);
        }
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
        FS.writeFile(path, bytes.subarray(at, at + size));
        at += size;
      }
      if (at !== bytes.length) throw new Error('its size does not match its index');
      c.state = 'ready';
    } catch (e) {
      c.state = 'failed';
      c.error = 'its data file is damaged (' + e.message + ')';
    }
    c.bytes = null;
  }
  return c.state === 'ready' ? 1 : c.state === 'failed' ? -1 : 0;
});
EM_JS(double, qm_content_progress, (), {
  const c = Module.qmContent;
  return c && c.total > 0 ? Math.min(1, c.received / c.total) : 0;
});
EM_JS(char*, qm_content_error, (), {
  const c = Module.qmContent;
  const text = !c ? 'the page did not ask for its data' : (c.error || "");
  const n = lengthBytesUTF8(text) + 1;
  const p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
});
// clang-format on

}  // namespace

State Poll() {
  const int state = qm_content_poll();
  return state > 0 ? State::kReady : state < 0 ? State::kFailed : State::kArriving;
}

float Progress() { return static_cast<float>(qm_content_progress()); }

std::string Error() {
  char* text = qm_content_error();
  std::string error = text;
  std::free(text);
  return error;
}

}  // namespace Quillmoor::WebContent
