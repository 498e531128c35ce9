// ShareManager: keeps a screenshot of the moment a run ends ("Screenshot.png" in the app's cache
// directory, replaced at each capture) and opens the system share sheet with it, a challenge text and
// the store-page address. Relies on the renderer's screen capture and the share sheet layer
// (platform/share); the store address is a release setting.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Quillmoor {

class ShareManager : public Component {
 public:
  static constexpr const char* kScreenshotFileName = "Screenshot.png";

  // Designer data.
  std::string shareText = "Can you beat my score!!!";
  std::string shareSubject = "Share With";
  std::string appUrl;  // the game's store page: the release setting store.url

  const std::string& AppUrl() const { return appUrl; }
  // The cache directory joined with the screenshot's file name.
  std::string ScreenshotFilePath() const;

  // Routine: waits for the end of the frame, then captures the whole finished frame to
  // ScreenshotFilePath (8-bit RGB PNG). A failed capture is traced, never shown to the player.
  Routine CRTakeScreenshot();
  // Starts CRTakeScreenshot on this service.
  void CreateScreenshot();
  // Opens the share sheet: the screenshot attached when the file exists, shareSubject, and
  // shareText + " " + appUrl.
  void OpenShareSheet();
};

}  // namespace Quillmoor
