// ShareManager: capture at the end of the frame and the share request. Relies on CaptureScreenshot
// (engine/render) and ShareSheet (platform/share).
#include "services/share_manager.h"

#include <filesystem>

#include "engine/core/trace.h"
#include "engine/render/render_system.h"
#include "platform/share/share_sheet.h"

namespace Quillmoor {

std::string ShareManager::ScreenshotFilePath() const {
  return (std::filesystem::path(AppCacheDirectory()) / kScreenshotFileName).string();
}

Routine ShareManager::CRTakeScreenshot() {
  co_await EndOfFrame{};
  const std::string path = ScreenshotFilePath();
  const CaptureResult result = CaptureScreenshot(path);
  // A good capture is traced by the renderer itself.
  if (!result.ok && Trace::Enabled()) {
    TraceLine("screenshot").Add("path", path).Add("ok", false).Add("error", result.error).Emit();
  }
}

void ShareManager::CreateScreenshot() { StartRoutine(CRTakeScreenshot()); }

void ShareManager::OpenShareSheet() {
  ShareRequest request;
  const std::string path = ScreenshotFilePath();
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) request.attachmentPath = path;
  request.subject = shareSubject;
  request.text = shareText + " " + appUrl;
  if (ShareSheet* sheet = ShareSheet::Instance()) {
    sheet->Open(request);
  } else if (Trace::Enabled()) {
    TraceLine("share").Add("subject", request.subject).Add("text", request.text).Add("picture", !request.attachmentPath.empty()).Add("sheet", false).Emit();
  }
}

}  // namespace Quillmoor
