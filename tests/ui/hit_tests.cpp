// Event routing: who takes a press, what stays selected, and how a press becomes a click.
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

class HitTest : public UiTest {
 protected:
  HitTest() {
    below = &AddButton(root(), "Below", UiPlace::At({0, 0}, {400, 300}), {0, 0, 1, 1}, "");
    above = &AddButton(root(), "Above", UiPlace::At({0, 0}, {300, 200}), {1, 0, 0, 1}, "");
    below->onClick.Subscribe([this] { ++belowClicks; });
    above->onClick.Subscribe([this] { ++aboveClicks; });
    Frames();
  }
  EventSystem& events() { return *EventSystem::current(); }
  const glm::vec2 middle{270, 480};
  Button* below = nullptr;
  Button* above = nullptr;
  int belowClicks = 0, aboveClicks = 0;
};

TEST_F(HitTest, PressGoesToTheTopmostInteractableElement) {
  struct Case {
    const char* what;
    void (*change)(Button& above);
    int aboveClicks, belowClicks;
  };
  const Case cases[] = {
      {"nothing changed", [](Button&) {}, 1, 0},
      {"hidden", [](Button& b) { b.gameObject().SetActive(false); }, 0, 1},
      {"graphic disabled", [](Button& b) { b.GetComponent<Image>()->SetEnabled(false); }, 0, 1},
      {"not a raycast target", [](Button& b) { b.GetComponent<Image>()->raycastTarget = false; }, 0, 1},
      {"not interactable", [](Button& b) { b.SetInteractable(false); }, 0, 1},
      {"button component off: its image blocks", [](Button& b) { b.SetEnabled(false); }, 0, 0},
      {"zero scale", [](Button& b) { b.GetComponent<RectTransform>()->SetLocalScale({0, 0, 0}); }, 0, 1},
      {"transparent group", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.0f); }, 0, 1},
      {"group lets presses through", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; }, 0, 1},
      {"group not interactable", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().interactable = false; }, 0, 1},
      {"half-transparent group", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.3f); }, 1, 0},
      {"transparent colour", [](Button& b) { b.GetComponent<Image>()->SetColor({1, 0, 0, 0}); }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh pair of buttons.
    DestroyImmediate(&above->gameObject());
    above = &AddButton(root(), "Above", UiPlace::At({0, 0}, {300, 200}), {1, 0, 0, 1}, "");
    above->onClick.Subscribe([this] { ++aboveClicks; });
    aboveClicks = belowClicks = 0;
    c.change(*above);
    Frames();
    Tap(middle);
    EXPECT_EQ(aboveClicks, c.aboveClicks);
    EXPECT_EQ(belowClicks, c.belowClicks);
    EXPECT_TRUE(events().IsPointerOverUI());
  }
}

TEST_F(HitTest, PlainPanelOnTopBlocksWhatIsUnderIt) {
  Tap(middle);
  ASSERT_EQ(events().currentSelectedGameObject(), &above->gameObject());
  Image& overlay = AddImage(root(), "Overlay", UiPlace::Fill(), {0, 0, 0, 0.5f});
  Frames();
  Tap(middle);
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);
  EXPECT_TRUE(events().IsPointerOverUI());
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);  // a press on a panel selects nothing
  overlay.raycastTarget = false;
  Frames();
  Tap(middle);
  EXPECT_EQ(aboveClicks, 2);
}

TEST_F(HitTest, ClickNeedsPressAndReleaseOnTheSameElement) {
  const glm::vec2 outside{20, 20};
  Press(middle);
  EXPECT_EQ(above->state(), SelectionState::Pressed);
  Release(middle);
  EXPECT_EQ(aboveClicks, 1);

  Press(middle);  // slide off, let go outside: no click
  MoveTo(outside);
  EXPECT_EQ(above->state(), SelectionState::Normal);
  Release(outside);
  EXPECT_EQ(aboveClicks, 1);

  Press(outside);  // slide on, let go inside: no click either
  MoveTo(middle);
  Release(middle);
  EXPECT_EQ(aboveClicks, 1);

  Press(middle);  // slide off and back before letting go: a click
  MoveTo(outside);
  MoveTo(middle);
  Release(middle);
  EXPECT_EQ(aboveClicks, 2);

  Press(middle);  // let go over the other button: nobody is clicked
  MoveTo({270, 350});
  Release({270, 350});
  EXPECT_EQ(aboveClicks, 2);
  EXPECT_EQ(belowClicks, 0);

  Press(middle);  // disabled while held: no click
  above->SetInteractable(false);
  Release(middle);
  EXPECT_EQ(aboveClicks, 2);
}

// Records, in Update, what the game would see on a press frame.
class PressProbe : public Component {
 public:
  int presses = 0;
  int pressesWithSelection = 0;
  std::uint64_t frameOfClick = 0;

 protected:
  void Update() override {
    if (!Input::GetPointerDown()) return;
    ++presses;
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject()) ++pressesWithSelection;
  }
};

TEST_F(HitTest, SelectionIsSettledBeforeUpdateSoASwipeAfterAButtonPressIsSeen) {
  PressProbe& probe = root().AddComponent<PressProbe>();
  std::uint64_t clickFrame = 0;
  above->onClick.Subscribe([&] { clickFrame = Time::FrameCount(); });
  Frames();
  Tap(middle);
  EXPECT_EQ(probe.presses, 1);
  EXPECT_EQ(probe.pressesWithSelection, 1);  // the carousel sees the button press as a UI press
  EXPECT_EQ(clickFrame, Time::FrameCount());  // clicked in the frame of the release
  EXPECT_EQ(events().currentSelectedGameObject(), &above->gameObject());  // still selected

  // A swipe on empty space: the game sees the press and no selection in that same frame.
  Press({40, 900});
  EXPECT_EQ(probe.presses, 2);
  EXPECT_EQ(probe.pressesWithSelection, 1);
  EXPECT_FALSE(events().IsPointerOverUI());
  MoveTo({300, 900});
  Release({300, 900});
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);

  // A selected element that is deactivated stops being selected.
  Tap(middle);
  ASSERT_EQ(events().currentSelectedGameObject(), &above->gameObject());
  above->gameObject().SetActive(false);
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
  Frames();
  above->gameObject().SetActive(true);
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

TEST_F(HitTest, ClickHandlersRunInUpdateSoTheirRoutinesStepOncePerFrame) {
  // A handler that starts a per-frame routine, as the views' animations do.
  struct Stepper : Component {
    std::vector<std::uint64_t> frames;
    Routine CRSteps() {
      for (int i = 0; i < 3; ++i) {
        frames.push_back(Time::FrameCount());
        co_await NextFrame{};
      }
    }
  };
  Stepper& stepper = root().AddComponent<Stepper>();
  above->onClick.Subscribe([&] { stepper.StartRoutine(stepper.CRSteps()); });
  Frames();
  Tap(middle);
  Frames(3);
  ASSERT_EQ(stepper.frames.size(), 3u);
  EXPECT_EQ(stepper.frames[1], stepper.frames[0] + 1);
  EXPECT_EQ(stepper.frames[2], stepper.frames[0] + 2);
}

TEST_F(HitTest, PressesWhilePausedAreNotClickedLater) {
  engine.SetPaused(true);
  Tap(middle);
  engine.SetPaused(false);
  Frames(2);
  EXPECT_EQ(aboveClicks, 0);
  Tap(middle);
  EXPECT_EQ(aboveClicks, 1);
}

TEST_F(HitTest, HigherSortingOrderCanvasTakesPressesFirst) {
  Canvas& overlay = CreateCanvas(engine.activeScene(), "Overlay", 10, false);
  Button& top = AddButton(overlay.gameObject(), "Top", UiPlace::At({0, 0}, {100, 100}), {1, 1, 0, 1}, "");
  int topClicks = 0;
  top.onClick.Subscribe([&] { ++topClicks; });
  // Created first but ordered below: the later canvas with the lower order must not win.
  canvas->sortingOrder = 5;
  Frames();
  Tap(middle);
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(aboveClicks, 0);
  overlay.sortingOrder = 0;
  Frames();
  Tap(middle);
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(aboveClicks, 1);
}

}  // namespace
}  // namespace Quillmoor::testing
