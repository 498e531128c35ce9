// ShareSheet: recording, tracing and the desktop helpers. Relies on the process helper.
#include "platform/share/share_sheet.h"

#include <cstdlib>

#include "engine/core/trace.h"
#include "platform/process/process.h"

namespace Quillmoor {

namespace {
// Records each share request, then passes it to the presenter if one is set, or else to the
// desktop helpers when the presentation is Desktop, and traces the result. The sheet instance and
// cache directory are process-wide; SetInstance stores a bare pointer and takes no ownership.
ShareSheet* g_sheet = nullptr;

std::string& CacheDir() {
  static std::string dir;
  return dir;
}

// A variable that is set but empty counts as unset.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

void SetAppCacheDirectory(std::string dir) { CacheDir() = std::move(dir); }
const std::string& AppCacheDirectory() { return CacheDir(); }

void ShareSheet::SetInstance(ShareSheet* sheet) { g_sheet = sheet; }
ShareSheet* ShareSheet::Instance() { return g_sheet; }

void ShareSheet::Open(const ShareRequest& request) {
  requests_.push_back(request);
  bool copied = false;
  bool opened = false;
  // A presenter replaces the helpers entirely, so the trace then shows clipboard and opened as
  // false.
  if (presenter_) {
    presenter_(request);
  } else if (presentation_ == SharePresentation::Desktop) {
    copied = CopyToClipboard(request.text);
    if (!request.attachmentPath.empty() && !FindProgram("xdg-open").empty()) {
      opened = SpawnDetached(OpenFileArguments(request.attachmentPath)).ok;
    }
  }
  if (Trace::Enabled()) {
    TraceLine("share")
        .Add("subject", request.subject)
        .Add("text", request.text)
        .Add("picture", !request.attachmentPath.empty())
        .Add("path", request.attachmentPath)
        .Add("clipboard", copied)
        .Add("opened", opened)
        .Emit();
  }
}

bool ShareSheet::CopyToClipboard(const std::string& text) {
  // The writer's answer is final: false does not fall back to a clipboard program.
  if (clipboard_) return clipboard_(text);
  const std::vector<std::string> args = ClipboardArguments(EnvSet("WAYLAND_DISPLAY"), !FindProgram("wl-copy").empty(),
                                                           EnvSet("DISPLAY"), !FindProgram("xclip").empty());
  return !args.empty() && SpawnDetached(args, text).ok;
}

std::vector<std::string> OpenFileArguments(const std::string& path) {
  // xdg-open takes no "--"; a relative path that looks like an option is made explicit instead.
  return {"xdg-open", !path.empty() && path[0] == '-' ? "./" + path : path};
}

std::vector<std::string> ClipboardArguments(bool wayland, bool hasWlCopy, bool x11, bool hasXclip) {
  // Wayland wins when both displays are set; without wl-copy, xclip still serves if DISPLAY is
  // set.
  if (wayland && hasWlCopy) return {"wl-copy"};
  if (x11 && hasXclip) return {"xclip", "-selection", "clipboard"};
  return {};
}

}  // namespace Quillmoor
