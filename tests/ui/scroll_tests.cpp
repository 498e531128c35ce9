// The scrolling list: rows stacked in the order added, clipped to the viewport for drawing and
// presses, dragged within its ends, and a press that becomes a drag does not click.
#include "engine/ui/event_system.h"
#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

class ScrollTest : public UiTest {
 protected:
  ScrollTest() {
    list = &AddScrollList(root(), "List", UiPlace::At({0, 0}, {600, 800}), {0.1f, 0.1f, 0.1f, 1}, 10.0f);
    content = &list->Content()->gameObject();
    list->Content()->GetComponent<VerticalList>()->padding = glm::vec4(0.0f);
    for (int i = 0; i < 100; ++i) {
      Button& row = AddButton(*content, "Row" + std::to_string(i), UiPlace::At({0, 0}, {0, 90}), {0, 0.5f, 0, 1}, "");
      row.onClick.Subscribe([this, i] { clicked.push_back(i); });
      rows.push_back(&row);
    }
    list->inertia = false;
    Frames();
  }
  UiRect Box(const Component& c) { return c.GetComponent<RectTransform>()->ScreenBounds(); }

  ScrollView* list = nullptr;
  GameObject* content = nullptr;
  std::vector<Button*> rows;
  std::vector<int> clicked;
};

TEST_F(ScrollTest, RowsStackInTheOrderAddedAndSkipHiddenOnes) {
  const UiRect view = Box(*list);
  for (int i = 0; i < 5; ++i) {
    const UiRect r = Box(*rows[static_cast<std::size_t>(i)]);
    EXPECT_NEAR(r.min.y, view.min.y + i * 50.0f, 0.01f);  // 90 + 10 units, half scale
    EXPECT_NEAR(r.size().x, view.size().x, 0.01f);
  }
  EXPECT_NEAR(list->Content()->rect().size().y, 100 * 90 + 99 * 10, 0.01f);
  EXPECT_NEAR(list->maxScrollOffset(), 9990 - 800, 0.01f);
  rows[1]->gameObject().SetActive(false);
  Frames();
  EXPECT_NEAR(Box(*rows[2]).min.y, view.min.y + 50.0f, 0.01f);
  // A row added later goes to the end, as the leaderboard's pooled rows do.
  rows[0]->gameObject().SetParent(nullptr);
  rows[0]->gameObject().SetParent(content);
  Frames();
  EXPECT_NEAR(Box(*rows[2]).min.y, view.min.y, 0.01f);
}

TEST_F(ScrollTest, DrawingAndPressesAreClippedToTheViewport) {
  const UiRect view = Box(*list);
  Draw();
  EXPECT_EQ(InkIn(picture, {{view.min.x, view.max.y + 1}, {view.max.x, 960}}), 0);
  EXPECT_GT(PixelsNear(picture, view, {0, 0.5f, 0, 1}), 1000);
  // Row 20 lies below the viewport: a press there hits nothing in the list.
  const glm::vec2 hidden = CenterOf(*rows[20]);
  ASSERT_GT(hidden.y, view.max.y);
  Tap(hidden);
  EXPECT_TRUE(clicked.empty());
  Tap(CenterOf(*rows[3]));
  EXPECT_EQ(clicked, std::vector<int>{3});
}

TEST_F(ScrollTest, DraggingScrollsWithinTheEndsAndCancelsTheRowPress) {
  const glm::vec2 start = CenterOf(*rows[5]);
  Press(start);
  MoveTo(start + glm::vec2(0, -5));  // under the threshold: still a press
  EXPECT_EQ(list->scrollOffset(), 0.0f);
  MoveTo(start + glm::vec2(0, -105));  // up 105 pixels: the list follows by 210 units
  EXPECT_NEAR(list->scrollOffset(), 210.0f, 0.01f);
  Release(start + glm::vec2(0, -105));
  EXPECT_TRUE(clicked.empty());
  EXPECT_NEAR(Box(*rows[5]).center().y, start.y - 105, 0.01f);

  Press(start);
  MoveTo(start + glm::vec2(0, 400));  // far past the top
  Release(start + glm::vec2(0, 400));
  EXPECT_EQ(list->scrollOffset(), 0.0f);

  list->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(list->scrollOffset(), list->maxScrollOffset(), 0.01f);
  Frames();
  Tap(CenterOf(*rows[99]));
  EXPECT_EQ(clicked, std::vector<int>{99});
}

TEST_F(ScrollTest, AThrownListGlidesAndStops) {
  list->inertia = true;
  const glm::vec2 start = CenterOf(*rows[5]);
  Press(start);
  for (int i = 1; i <= 4; ++i) MoveTo(start + glm::vec2(0, -20.0f * i));
  Release(start + glm::vec2(0, -80));
  const float atRelease = list->scrollOffset();
  Frames(10);
  const float later = list->scrollOffset();
  EXPECT_GT(later, atRelease + 50.0f);
  Frames(600);
  const float settled = list->scrollOffset();
  Frames(10);
  EXPECT_EQ(list->scrollOffset(), settled);
}

}  // namespace
}  // namespace Quillmoor::testing
