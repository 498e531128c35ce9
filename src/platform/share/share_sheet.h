// ShareSheet: our stand-in for a phone's system share sheet. Every request is recorded (tests and
// tools read it) and traced as a "share" event. On the desktop the text is also put on the clipboard
// (through the clipboard writer the app sets, else wl-copy or xclip) and the attached picture is opened
// with xdg-open; programs are started from argument lists, never through a shell. Headless: record and
// trace only. Relies on the trace and the process helper.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Quillmoor {

struct ShareRequest {
  std::string subject;
  std::string text;
  std::string attachmentPath;  // empty: nothing attached
};

enum class SharePresentation { RecordOnly, Desktop };

// The platform's own share sheet (the browser's Web Share API): when set, it takes each request in
// place of the desktop helpers. It returns at once; the outcome is not reported back.
using SharePresenter = std::function<void(const ShareRequest& request)>;

class ShareSheet {
 public:
  using ClipboardWriter = std::function<bool(const std::string& text)>;

  explicit ShareSheet(SharePresentation presentation = SharePresentation::RecordOnly) : presentation_(presentation) {}

  // Opens the sheet with the request. The outcome (shared or dismissed) is not reported back.
  void Open(const ShareRequest& request);

  const std::vector<ShareRequest>& Requests() const { return requests_; }
  // The window layer's clipboard (SDL on the desktop); unset falls back to a clipboard program.
  void SetClipboardWriter(ClipboardWriter writer) { clipboard_ = std::move(writer); }
  void SetPresenter(SharePresenter presenter) { presenter_ = std::move(presenter); }

  static void SetInstance(ShareSheet* sheet);
  static ShareSheet* Instance();

 private:
  bool CopyToClipboard(const std::string& text);

  SharePresentation presentation_;
  ClipboardWriter clipboard_;
  SharePresenter presenter_;
  std::vector<ShareRequest> requests_;
};

// The app's temporary cache directory (set once by the app at start; empty means the working folder).
void SetAppCacheDirectory(std::string dir);
const std::string& AppCacheDirectory();

// Command lines used on the desktop (exposed for tests, which never run them).
std::vector<std::string> OpenFileArguments(const std::string& path);
// The clipboard program to use given what is on PATH and which display is set; empty when none fits.
std::vector<std::string> ClipboardArguments(bool wayland, bool hasWlCopy, bool x11, bool hasXclip);

}  // namespace Quillmoor
