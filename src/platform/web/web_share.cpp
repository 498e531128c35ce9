// WebSharePresenter: the request's texts and picture handed to navigator.share. Browsers only open
// the sheet shortly after a user gesture; the game's share button asks within a few frames of the
// press, inside that window.
#include "platform/web/web_share.h"

#include <emscripten/emscripten.h>

namespace Quillmoor {
namespace {

// clang-format off
EM_JS(void, qm_share, (const char* subjectPtr, const char* textPtr, const char* pathPtr), {
  const title = UTF8ToString(subjectPtr), text = UTF8ToString(textPtr), path = UTF8ToString(pathPtr);
  const report = (how) => console.log("quillmoor: share " + how);
  const copy = (why) => {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(() => report("copied to the clipboard (" + why + ")"),
                                               (e) => report("failed: " + why + ", and no clipboard: " + e.name));
    } else {
      report("failed: " + why + ", and no clipboard");
    }
  };
  const data = { title: title, text: text };
  if (path) {
    try {
      const picture = new File([FS.readFile(path)], "quillmoor.png", { type: "image/png" });
      if (navigator.canShare && navigator.canShare({ files: [picture] })) data.files = [picture];
    } catch (e) {}
  }
  if (!navigator.share) { copy("no share sheet"); return; }
  navigator.share(data).then(() => report(data.files ? "shared with the picture" : "shared"),
                             (e) => { if (e.name === "AbortError") report("dismissed"); else copy("share sheet refused: " + e.name); });
});
// clang-format on

}  // namespace

SharePresenter WebSharePresenter() {
  return [](const ShareRequest& r) { qm_share(r.subject.c_str(), r.text.c_str(), r.attachmentPath.c_str()); };
}

}  // namespace Quillmoor
