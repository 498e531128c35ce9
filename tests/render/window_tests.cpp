// The desktop window under Xvfb: letterboxing, a clear failure without a display, frames shown
// in a real window with the last one captured, and the first frame's time since start traced.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "meshes/tower_showcase.h"
#include "platform/process/process_clock.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/letterbox.h"

namespace Quillmoor {
namespace {

TEST(Letterbox, GameKeepsItsAspectCentredInAnyWindow) {
  struct Case {
    glm::ivec2 drawable;
    glm::ivec4 rect;
  } cases[] = {
      {{540, 960}, {0, 0, 540, 960}},
      {{1080, 960}, {270, 0, 540, 960}},   // wide window: bars left and right
      {{540, 1200}, {0, 120, 540, 960}},   // tall window: bars above and below
      {{1080, 1920}, {0, 0, 1080, 1920}},  // same aspect, twice the pixels
  };
  for (const Case& c : cases) EXPECT_EQ(LetterboxRect(c.drawable, {540, 960}), c.rect);
}

TEST(Letterbox, PointsMapToGameScreenPixelsAndBarsAreOutside) {
  const glm::ivec2 drawable(540, 1200);
  const glm::ivec4 rect = LetterboxRect(drawable, {540, 960});
  bool inside = false;
  EXPECT_EQ(DrawableToScreen({10, 130}, drawable, rect, inside), glm::vec2(10, 10));
  EXPECT_TRUE(inside);
  EXPECT_EQ(DrawableToScreen({10, 50}, drawable, rect, inside), glm::vec2(10, 0));  // on the top bar
  EXPECT_FALSE(inside);
  EXPECT_EQ(DrawableToScreen({600, 2000}, drawable, rect, inside), glm::vec2(539, 959));
  EXPECT_FALSE(inside);
}

TEST(SdlWindow, WithoutADisplayOpeningFailsWithOneClearLine) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::setenv("DISPLAY", ":9876", 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  const SdlWindow::OpenResult r = OpenSdlWindow({});
  if (saved.empty()) ::unsetenv("DISPLAY"); else ::setenv("DISPLAY", saved.c_str(), 1);
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(r.window, nullptr);
  EXPECT_NE(r.error.find("--headless"), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos);
}

TEST(SdlWindow, ShowsFramesAndCapturesTheLastOne) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test runs under xvfb-run)";
  Engine engine;
  WindowOptions wo;
  wo.width = 270;
  wo.height = 480;
  GameWindow w = OpenGameWindow(wo);
  ASSERT_TRUE(w.window) << w.error;
  RenderSystem& render = *w.renderer;
  InputSystem input;
  engine.AddSystem(*w.window);  // before input: events of a frame count in that frame
  engine.AddSystem(input);
  engine.AddSystem(render);
  TowerShowcaseOptions o;
  o.animate = true;
  BuildTowerShowcase(engine.activeScene(), o);
  const auto dir = std::filesystem::temp_directory_path() / ("qm_window_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "last.png").string();
  const std::string tracePath = (dir / "trace.jsonl").string();
  ASSERT_TRUE(Trace::Open(tracePath));
  MarkMainEntry();
  const WindowLoopResult r = RunWindowLoop(engine, *w.window, {5, path});
  Trace::Close();
  EXPECT_EQ(r.framesRun, 5);
  // One first_frame line, its process age at least the time since the mark made just before the loop
  // (the process started earlier) and far below the minutes a wrong /proc field would give.
  std::ifstream traceFile(tracePath);
  std::string line, firstFrame;
  int firstFrames = 0;
  while (std::getline(traceFile, line)) {
    if (line.find("\"event\":\"first_frame\"") != std::string::npos) firstFrame = line, ++firstFrames;
  }
  EXPECT_EQ(firstFrames, 1);
  double sinceStart = -1.0, sinceMain = -1.0;
  std::istringstream(firstFrame.substr(firstFrame.find("\"msSinceStart\":") + 15)) >> sinceStart;
  std::istringstream(firstFrame.substr(firstFrame.find("\"msSinceMain\":") + 14)) >> sinceMain;
  EXPECT_GT(sinceMain, 0.0) << firstFrame;
  EXPECT_GE(sinceStart, sinceMain) << firstFrame;
  EXPECT_LT(sinceStart, 120000.0) << firstFrame;
  EXPECT_FALSE(r.quit);
  ASSERT_TRUE(r.capture.ok) << r.capture.error;
  int pw = 0, ph = 0, ch = 0;
  unsigned char* png = stbi_load(path.c_str(), &pw, &ph, &ch, 3);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(pw, 270);
  EXPECT_EQ(ph, 480);
  // The tower is there: the picture is not one flat colour and the middle differs from the top.
  int differing = 0;
  for (int i = 0; i < pw * ph; ++i) differing += png[i * 3] != png[0] || png[i * 3 + 2] != png[2];
  EXPECT_GT(differing, pw * ph / 4);
  stbi_image_free(png);
  std::filesystem::remove_all(dir);
  EXPECT_GT(render.stats().visible, 10u);
  engine.RemoveSystem(render);
  engine.RemoveSystem(input);
  engine.RemoveSystem(*w.window);
}

// Real pointer input through the X server: xdotool presses in the window, the game reads it.
TEST(SdlWindow, MouseInTheWindowIsThePrimaryPointer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test runs under xvfb-run)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Engine engine;
  WindowOptions wo;
  wo.width = 200;
  wo.height = 356;
  wo.title = "qm-pointer-test";
  GameWindow w = OpenGameWindow(wo);
  ASSERT_TRUE(w.window) << w.error;
  InputSystem::Reset();
  InputSystem input;
  engine.AddSystem(*w.window);
  engine.AddSystem(input);
  engine.AddSystem(*w.renderer);
  RunWindowLoop(engine, *w.window, {3, ""});
  ASSERT_EQ(std::system("xdotool search --sync --name qm-pointer-test mousemove --window %1 60 90 mousedown 1"
                        " >/dev/null 2>&1"), 0);
  bool down = false;
  glm::vec2 at(0.0f);
  for (int i = 0; i < 120 && !down; ++i) {
    RunWindowLoop(engine, *w.window, {1, ""});
    down = Input::GetPointer();
    at = Input::PointerPosition();
  }
  ASSERT_TRUE(down);
  EXPECT_NEAR(at.x, 60.0f, 1.0f);
  EXPECT_NEAR(at.y, 90.0f, 1.0f);
  ASSERT_EQ(std::system("xdotool search --name qm-pointer-test mousemove --window %1 80 100 mouseup 1 >/dev/null 2>&1"), 0);
  for (int i = 0; i < 120 && Input::GetPointer(); ++i) RunWindowLoop(engine, *w.window, {1, ""});
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_NEAR(Input::PointerPosition().x, 80.0f, 1.0f);
  engine.RemoveSystem(*w.renderer);
  engine.RemoveSystem(input);
  engine.RemoveSystem(*w.window);
  InputSystem::Reset();
}

}  // namespace
}  // namespace Quillmoor
