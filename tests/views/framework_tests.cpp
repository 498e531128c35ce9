// The view framework: the quartic ease and the four animation routines frame by frame (the move's
// rounding test included), the view manager's one-time creation of the eight hidden views, its
// survival over scene loads and a second manager's self-destruction, and view switching.
#include <cmath>

#include "builders/view_manager_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_view_controller.h"
#include "ui/home_view_controller.h"
#include "ui/loading_manager.h"
#include "ui/revive_view_controller.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

class TestView : public BaseViewController {
 public:
  const char* ControllerName() const override { return "TestView"; }
};

TEST(EaseOutQuart, FollowsTheQuarticCurveAndHoldsItsEndPastOne) {
  struct Case {
    float u, e;
  };
  // Past u = 1 (a long frame at the end of a slide) the curve stays at its end.
  for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 1.0f - 0.31640625f}, Case{0.5f, 0.9375f}, Case{1.0f, 1.0f},
                       Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f}}) {
    EXPECT_FLOAT_EQ(BaseViewController::EaseOutQuart(c.u), c.e) << "u = " << c.u;
  }
}

class AnimationTest : public ViewsTest {
 protected:
  AnimationTest() {
    GameObject& o = engine.activeScene().CreateObject("View");
    view = &o.AddComponent<TestView>();
    GameObject& e = o.AddChild("Element");
    rect = &e.AddComponent<RectTransform>();
    group = &o.AddComponent<CanvasGroup>();
    Frames(1);  // a frame's delta time for the steps taken inside the starting calls
  }
  TestView* view = nullptr;
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
};

TEST_F(AnimationTest, MoveStepsInTheStartingFrameAndLandsOnTheEnd) {
  rect->SetAnchoredPosition({5.0f, 5.0f});
  view->MoveElement(rect, {0.0f, 200.0f}, {0.0f, 0.0f}, 0.5f);
  // The first step ran inside the call, on the delta of the frame before.
  const float first = BaseViewController::EaseOutQuart(static_cast<float>(engine.deltaTime()) / 0.5f);
  EXPECT_NEAR(rect->anchoredPosition().y, 200.0f * (1.0f - first), 1e-3f);
  float elapsed = engine.deltaTime();
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    elapsed += static_cast<float>(kDt);
    EXPECT_NEAR(rect->anchoredPosition().y, 200.0f * (1.0f - BaseViewController::EaseOutQuart(elapsed / 0.5f)), 1e-2f);
  }
  RunFor(0.5);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.0f);
}

TEST_F(AnimationTest, OneLongFrameLateInAnEntranceStillLandsEveryRoutineOnItsEnd) {
  rect->SetAnchoredPosition({0.0f, 150.0f});
  view->MoveElement(rect, {0.0f, 150.0f}, {0.0f, 0.0f}, 0.5f);
  GameObject& other = view->gameObject().AddChild("Button");
  RectTransform* button = &other.AddComponent<RectTransform>();
  view->ScaleElement(button, {0.0f, 0.0f}, {1.0f, 1.0f}, 0.5f);
  view->FadeInGroup(group, 0.5f, 0.0f);
  RunFor(0.4);
  ASSERT_GT(rect->anchoredPosition().y, 0.0f);
  // The capped frame after a pause or a focus loss.
  engine.RunFrame(Time::kMaxDeltaTime);
  Frames(2);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(AnimationTest, MoveLeavesAnElementThatRoundsToTheEndWhereItIs) {
  struct Case {
    glm::vec2 at;
    bool moves;
  };
  // Rounding is to the nearest whole unit with halves to the even neighbour.
  for (const Case c : {Case{{0.4f, 99.6f}, false}, Case{{0.5f, 100.5f}, false}, Case{{-0.5f, 99.5f}, false},
                       Case{{1.5f, 100.0f}, true}, Case{{0.0f, 101.5f}, true}, Case{{0.6f, 100.0f}, true}}) {
    rect->SetAnchoredPosition(c.at);
    view->MoveElement(rect, {-900.0f, -900.0f}, {0.0f, 100.0f}, 0.5f);
    if (c.moves) {
      EXPECT_LT(rect->anchoredPosition().y, 0.0f) << c.at.x << "," << c.at.y;
    } else {
      EXPECT_EQ(rect->anchoredPosition(), c.at) << c.at.x << "," << c.at.y;
    }
    view->StopAllRoutines();
  }
}

TEST_F(AnimationTest, ScaleEasesWithAFlatDepth) {
  view->ScaleElement(rect, {0.0f, 0.0f}, {1.0f, 2.0f}, 0.5f);
  EXPECT_EQ(rect->localScale().z, 0.0f);
  EXPECT_GT(rect->localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(rect->localScale().y, 2.0f * rect->localScale().x);
  RunFor(0.6);
  EXPECT_EQ(rect->localScale(), glm::vec3(1.0f, 2.0f, 0.0f));
}

TEST_F(AnimationTest, FadeInKeepsTheOpacityThroughItsDelayThenRisesFromZero) {
  group->SetAlpha(0.7f);
  view->FadeInGroup(group, 0.5f, 0.25f);
  RunFor(0.2);
  EXPECT_FLOAT_EQ(group->alpha(), 0.7f);
  RunFor(0.1);
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_LT(group->alpha(), 0.7f);  // it started again from 0
  RunFor(0.5);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(AnimationTest, FadeInWithoutDelayStillWaitsAFrameAndFadeOutEndsAtZero) {
  group->SetAlpha(0.3f);
  view->FadeInGroup(group, 0.5f, 0.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.3f);
  Frames(1);
  EXPECT_LT(group->alpha(), 0.3f);
  view->StopAllRoutines();
  view->FadeOutGroup(group, 0.5f);
  EXPECT_LT(group->alpha(), 1.0f);
  EXPECT_GT(group->alpha(), 0.5f);
  RunFor(0.55);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(AnimationTest, DeactivatingTheViewEndsItsRoutinesAndDropsAPendingSceneLoad) {
  RegisterScenes();
  LoadingManager::SetTargetScene("");
  view->MoveElement(rect, {0.0f, 200.0f}, {0.0f, 0.0f}, 0.5f);
  view->LoadScene("Character", 0.25f);
  Frames(3);
  const float y = rect->anchoredPosition().y;
  view->gameObject().SetActive(false);
  RunFor(0.5);
  EXPECT_EQ(rect->anchoredPosition().y, y);
  EXPECT_EQ(LoadingManager::TargetScene(), "");
  EXPECT_NE(engine.activeScene().name(), "Loading");
}

TEST_F(ViewsTest, TheManagerMakesEightHiddenViewsOnceAndShowsOneAtATime) {
  GameObject* object = AddViewManagerObject(engine.activeScene(), true);
  ASSERT_NE(object, nullptr);
  ViewManager& manager = views();
  // The event system plus the eight views, named after their templates.
  ASSERT_EQ(object->childCount(), 9u);
  for (std::size_t i = 1; i < object->childCount(); ++i) EXPECT_FALSE(object->GetChild(i).activeSelf());
  EXPECT_EQ(object->GetChild(1).name(), "HomeView");
  EXPECT_EQ(object->GetChild(8).name(), "CharacterView");
  EXPECT_EQ(manager.ActiveViewType(), ViewType::HOME_VIEW);

  // Nothing is current yet, so nothing is closed.
  manager.OnShowView(ViewType::REVIVE_VIEW);
  EXPECT_TRUE(manager.ReviveViewController()->gameObject().activeSelf());
  EXPECT_EQ(manager.ActiveViewType(), ViewType::REVIVE_VIEW);
  manager.OnShowView(ViewType::HOME_VIEW);
  EXPECT_FALSE(manager.ReviveViewController()->gameObject().activeSelf());
  EXPECT_TRUE(manager.HomeViewController()->gameObject().activeSelf());
  for (int t = 0; t < 8; ++t) {
    const auto type = static_cast<ViewType>(t);
    ASSERT_NE(manager.View(type), nullptr);
    EXPECT_EQ(manager.View(type)->gameObject().activeSelf(), type == ViewType::HOME_VIEW) << ToString(type);
  }
}

TEST_F(ViewsTest, ShowingTheCurrentViewAgainRestartsItsEntrance) {
  AddViewManagerObject(engine.activeScene(), true);
  views().OnShowView(ViewType::HOME_VIEW);
  RunFor(1.2);
  RectTransform* top = views().HomeViewController()->topPanelTrans;
  EXPECT_FLOAT_EQ(top->anchoredPosition().y, 0.0f);
  views().OnShowView(ViewType::HOME_VIEW);
  // Closed (back to 200) and sliding in again.
  EXPECT_GT(top->anchoredPosition().y, 100.0f);
}

TEST_F(ViewsTest, ALaterManagerDestroysItselfAndTheFirstKeepsItsViewsOverLoads) {
  Open("Home");
  ViewManager* first = ViewManager::Instance();
  ASSERT_NE(first, nullptr);
  HomeViewController* home = first->HomeViewController();
  EXPECT_EQ(AddViewManagerObject(engine.activeScene(), true), nullptr);
  EXPECT_EQ(ViewManager::Instance(), first);
  // Every scene carries a manager; after a load through Loading the first one is still there.
  RunFor(1.0);
  ASSERT_TRUE(Click("PlayButton"));
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Ingame"; }, 3.0));
  Frames(2);
  EXPECT_EQ(ViewManager::Instance(), first);
  EXPECT_EQ(first->HomeViewController(), home);
  EXPECT_EQ(first->gameObject().childCount(), 9u);
  EXPECT_EQ(first->ActiveViewType(), ViewType::INGAME_VIEW);
}

}  // namespace
}  // namespace Quillmoor::testing
