// Fixture for UI tests: a fresh engine with the input and UI systems in frame order, a canvas
// with an event system, pointer helpers in screen pixels, and a software-drawn picture of the
// UI over a known backdrop to check what a player would see.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_raster.h"
#include "engine/ui/ui_system.h"

namespace Quillmoor::testing {

inline constexpr glm::u8vec4 kBackdrop{10, 20, 30, 255};

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(glm::ivec2 screen = {540, 960}, bool bakeAhead = false) : ui(Options(screen, bakeAhead)) {
    InputSystem::Reset();
    engine.AddSystem(input);
    engine.AddSystem(ui);
    canvas = &CreateCanvas(engine.activeScene(), "Canvas");
    canvas->backgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};
    // The pointer remembers its last position across tests; start it off screen.
    MoveTo({-1000.0f, -1000.0f});
  }
  ~UiTest() override {
    engine.RemoveSystem(ui);
    engine.RemoveSystem(input);
  }

  static UiSystemOptions Options(glm::ivec2 screen, bool bakeAhead = false) {
    UiSystemOptions o;
    o.screenSize = screen;
    o.bakeAhead = bakeAhead;
    return o;
  }

  GameObject& root() { return canvas->gameObject(); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60.0);
  }
  // Pointer events for the next frame (screen pixels), then that frame.
  void Press(glm::vec2 p) {
    Input::Queue({PointerEventKind::Down, p});
    Frames();
  }
  void MoveTo(glm::vec2 p) {
    Input::Queue({PointerEventKind::Move, p});
    Frames();
  }
  void Release(glm::vec2 p) {
    Input::Queue({PointerEventKind::Up, p});
    Frames();
  }
  void Tap(glm::vec2 p) {
    Input::Queue({PointerEventKind::Down, p});
    Input::Queue({PointerEventKind::Up, p});
    Frames();
  }
  void Type(const std::string& utf8) {
    Input::QueueText(utf8);
    Frames();
  }
  static glm::vec2 CenterOf(const Component& c) { return c.GetComponent<RectTransform>()->ScreenCenter(); }

  // The UI as drawn now, over the backdrop.
  const UiImage& Draw() {
    const glm::ivec2 size = ui.screenSize();
    ui.BuildShapes(size, shapes);
    picture.Resize(size.x, size.y, kBackdrop);
    RasterizeUi(shapes, picture);
    return picture;
  }

  Engine engine;
  InputSystem input;
  UiSystem ui;
  Canvas* canvas = nullptr;
  UiShapeList shapes;
  UiImage picture;
};

// Pixels inside `box` (screen pixels) that differ from the backdrop by more than `tolerance`.
int InkIn(const UiImage& img, const UiRect& box, int tolerance = 24);
// Pixels inside `box` within `tolerance` of `color` (0..1 channels).
int PixelsNear(const UiImage& img, const UiRect& box, glm::vec4 color, int tolerance = 12);

}  // namespace Quillmoor::testing
