// Sharing: the screenshot at the end of the frame, and the share request with its texts and picture.
#include <fstream>

#include "engine/render/render_system.h"
#include "service_test_fixture.h"
#include "services/share_manager.h"

namespace Quillmoor::testing {
namespace {

// Follows a share from the screenshot file to the recorded request. The ShareTest cases run on the
// fixture's engine and must call AddHolder before Share(), which follows the services instance;
// they then read the request from the fixture's sheet and the outcome from the trace. The
// ShareCommandTest cases need no engine: they check the desktop argument lists and give sheets of
// their own a clipboard writer or a presenter.
class ShareTest : public ServicesTest {
 protected:
  ShareManager& Share() { return *ServicesManager::Instance()->ShareManager(); }
};

TEST_F(ShareTest, AfterAFreshInstallTheSheetOpensWithTextsOnly) {
  AddHolder();
  Share().appUrl = "https://store.example/quillmoor";
  Share().OpenShareSheet();
  ASSERT_EQ(sheet.Requests().size(), 1u);
  const ShareRequest& r = sheet.Requests()[0];
  EXPECT_EQ(r.subject, "Share With");
  EXPECT_EQ(r.text, "Can you beat my score!!! https://store.example/quillmoor");
  EXPECT_EQ(r.attachmentPath, "");
  const auto events = Events("share");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value("subject", ""), "Share With");
  EXPECT_EQ(events[0].value("text", ""), "Can you beat my score!!! https://store.example/quillmoor");
  // The default is true, so an event without the field fails as well.
  EXPECT_FALSE(events[0].value("picture", true));
}

TEST_F(ShareTest, TheScreenshotIsTheFrameItWasAskedInAndIsAttachedAfterwards) {
  std::unique_ptr<RenderSystem> renderer = CreateNullRenderSystem(108, 192);
  engine.AddSystem(*renderer);
  AddHolder();
  const std::string path = Share().ScreenshotFilePath();
  EXPECT_EQ(path, dir.File("cache") + "/Screenshot.png");
  // The routine only starts here; the capture waits for the end of a frame, which the next
  // Frames(1) supplies.
  Share().StartRoutine(Share().CRTakeScreenshot());
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing before the frame has been drawn";
  Frames(1);
  ASSERT_TRUE(std::filesystem::exists(path));
  // Read straight after the single frame, so it is the number of the frame that was captured.
  const std::uint64_t frame = engine.frameCount();
  std::ifstream png(path, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // Skips the signature's first byte, which is not a letter, and compares the three that are.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  const auto shots = Events("screenshot");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].value("frame", 0u), frame);
  EXPECT_EQ(shots[0].value("width", 0), 108);

  Share().OpenShareSheet();
  ASSERT_EQ(sheet.Requests().size(), 1u);
  EXPECT_EQ(sheet.Requests()[0].attachmentPath, path);
  EXPECT_TRUE(Events("share").back().value("picture", false));
  // The renderer is a local and is destroyed before the fixture's engine, so the engine has to let
  // go of it first.
  engine.RemoveSystem(*renderer);
}

TEST_F(ShareTest, AFailedCaptureIsTracedAndWritesNothing) {
  AddHolder();  // no render system at all
  Share().CreateScreenshot();
  Frames(1);
  EXPECT_FALSE(std::filesystem::exists(Share().ScreenshotFilePath()));
  const auto shots = Events("screenshot");
  ASSERT_EQ(shots.size(), 1u);
  // A failed capture still leaves one event, and the default of true makes a missing "ok" fail
  // too.
  EXPECT_FALSE(shots[0].value("ok", true));
}

TEST(ShareCommandTest, DesktopHelpersTakeArgumentListsOnly) {
  EXPECT_EQ(OpenFileArguments("/tmp/Screenshot.png"), (std::vector<std::string>{"xdg-open", "/tmp/Screenshot.png"}));
  // A relative name that begins with a dash gets ./ in front, so xdg-open takes it for a file and
  // not for an option.
  EXPECT_EQ(OpenFileArguments("-rf.png"), (std::vector<std::string>{"xdg-open", "./-rf.png"}));
  EXPECT_EQ(ClipboardArguments(true, true, true, true), (std::vector<std::string>{"wl-copy"}));
  // Only the second flag differs from the call above, and it moves the choice from wl-copy to
  // xclip. With the first and third off the list is empty, meaning there is no command to run.
  EXPECT_EQ(ClipboardArguments(true, false, true, true), (std::vector<std::string>{"xclip", "-selection", "clipboard"}));
  EXPECT_TRUE(ClipboardArguments(false, true, false, true).empty());
}

TEST(ShareCommandTest, TheAppsClipboardWriterGetsTheTextOnTheDesktop) {
  ShareSheet desktop(SharePresentation::Desktop);
  std::string copied;
  desktop.SetClipboardWriter([&](const std::string& text) {
    copied = text;
    return true;
  });
  desktop.Open({"Share With", "Can you beat my score!!! S", ""});
  EXPECT_EQ(copied, "Can you beat my score!!! S");
  ASSERT_EQ(desktop.Requests().size(), 1u);
}

TEST(ShareCommandTest, ThePlatformsSheetTakesTheRequestInsteadOfTheDesktopHelpers) {
  ShareSheet sheet(SharePresentation::Desktop);
  bool clipboardUsed = false;
  // The assignment's value is also the return value, so one expression records the call and
  // reports success.
  sheet.SetClipboardWriter([&](const std::string&) { return clipboardUsed = true; });
  std::vector<ShareRequest> presented;
  // Keeps a copy of each request, so it can be checked after Open has returned.
  sheet.SetPresenter([&](const ShareRequest& r) { presented.push_back(r); });
  sheet.Open({"Share With", "Can you beat my score!!! S", "/tmp/Screenshot.png"});
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].text, "Can you beat my score!!! S");
  EXPECT_EQ(presented[0].attachmentPath, "/tmp/Screenshot.png");
  EXPECT_FALSE(clipboardUsed);
  EXPECT_EQ(sheet.Requests().size(), 1u) << "still recorded";
}

}  // namespace
}  // namespace Quillmoor::testing
