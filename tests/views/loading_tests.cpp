// Scene flow through "Loading": the percentage texts of the loading view, the fixed progress run
// (2%, 4%, ... 96%, each once, at least a frame apart), the view that asked for the load staying
// up until the loading view opens, and the target scene loaded afterwards.
#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "ui/character_view_controller.h"
#include "ui/home_view_controller.h"
#include "ui/loading_manager.h"
#include "ui/loading_view_controller.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

TEST(LoadingPercent, RoundsToTwoDecimalsInTheShortestForm) {
  struct Case {
    float amount;
    const char* text;
  };
  for (const Case c : {Case{0.5f, "50%"}, Case{0.125f, "12.5%"}, Case{0.33333f, "33.33%"}, Case{0.0f, "0%"},
                       Case{1.0f, "100%"}, Case{0.02f, "2%"}, Case{0.96f, "96%"}, Case{0.123456f, "12.35%"}}) {
    EXPECT_EQ(LoadingViewController::PercentText(c.amount), c.text) << c.amount;
  }
}

TEST_F(ViewsTest, LoadingShowsEveryStepOnceThenOpensTheTarget) {
  Open("Home");
  Frames(60);
  HomeViewController* home = views().HomeViewController();
  LoadingViewController* loading = views().LoadingViewController();
  ASSERT_TRUE(Click("CharacterButton"));
  // The home view stays up through the delay and the synchronous load of "Loading".
  RunFor(0.2);
  EXPECT_TRUE(home->gameObject().activeSelf());
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Loading"; }, 1.0));
  EXPECT_EQ(LoadingManager::TargetScene(), "Character");

  std::vector<std::string> seen;
  long frames = 0;
  while (engine.activeScene().name() == "Loading" && frames < 600) {
    Frames(1);
    ++frames;
    const std::string text = TextOf("LoadingPercentText");
    if (seen.empty() || seen.back() != text) seen.push_back(text);
    if (engine.activeScene().name() == "Loading") {
      EXPECT_FALSE(home->gameObject().activeSelf());
    }
  }
  Frames(1);  // the character scene starts and shows its view
  EXPECT_EQ(engine.activeScene().name(), "Character");
  ASSERT_FALSE(seen.empty());
  // The text shown when the view opens is whatever it showed last ("0%" the first time).
  if (seen.front() == "0%") seen.erase(seen.begin());
  ASSERT_EQ(seen.size(), 48u);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], std::to_string(2 * (i + 1)) + "%");
  EXPECT_GE(frames, 48);
  EXPECT_EQ(views().ActiveViewType(), ViewType::CHARACTER_VIEW);
  EXPECT_FALSE(loading->gameObject().activeSelf());
}

// Play opened without the loading view (the game's first scene): its views' glyphs and pictures
// are baked a slice a frame during play, so the end view does not bake them when it first shows.
class PlayOpenedAtOnce : public ViewsTest {
 protected:
  PlayOpenedAtOnce() : ViewsTest({1080, 1920}, /*bakeAhead*/ true) {}
};

TEST_F(PlayOpenedAtOnce, ItsViewsAreBakedAheadDuringPlay) {
  Open("Ingame");
  std::array<const GameObject*, 3> roots{};
  std::size_t n = 0;
  for (ViewType type : ViewsOfScene("Ingame")) roots[n++] = &views().View(type)->gameObject();
  ASSERT_EQ(n, roots.size());
  const GameObject* bakerObject = engine.activeScene().FindObject("ViewsAheadBaker");
  ASSERT_NE(bakerObject, nullptr);
  const auto* baker = bakerObject->GetComponent<ViewsAheadBaker>();
  ASSERT_NE(baker, nullptr);
  int frames = 0;
  while (baker->enabled() && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(baker->enabled()) << "still baking after " << frames << " frames";
  EXPECT_GT(frames, 1) << "done in one slice: nothing was left to bake";
  EXPECT_FALSE(ui.BakeAhead(roots, std::chrono::microseconds(1), SpritesAhead::kPaint)) << "left unbaked";
  std::vector<Image*> images;
  for (const GameObject* root : roots) {
    std::vector<Image*> found;
    const_cast<GameObject*>(root)->GetComponentsInChildren(found, true);
    images.insert(images.end(), found.begin(), found.end());
  }
  int pictures = 0;
  for (const Image* image : images) {
    if (image->shape != ImageShape::Sprite || !image->sprite()) continue;
    ++pictures;
    EXPECT_TRUE(image->sprite()->painted()) << image->gameObject().name();
  }
  EXPECT_GT(pictures, 0);
}

// Frames whose work is long before the baker's turn (here a slow input poll) leave their slices to
// later frames, eight in a row at most: the ninth bakes all the same.
TEST_F(PlayOpenedAtOnce, LongFramesPutTheBakingOffAFewFramesAtMost) {
  struct SlowFrames : EngineSystem {
    void PollInput() override { std::this_thread::sleep_for(ViewsAheadBaker::kPutOffAfter + std::chrono::milliseconds(2)); }
  } slow;
  RegisterScenes(false);
  engine.LoadSceneNow("Ingame");
  engine.InsertSystemBefore(slow, input);
  Frames(1);  // its drawing bakes what the play view shows
  const std::uint64_t before = ui.atlas().revision();
  Frames(ViewsAheadBaker::kPutOffAtMost - 1);
  EXPECT_EQ(ui.atlas().revision(), before) << "a long frame baked";
  Frames(1);
  EXPECT_NE(ui.atlas().revision(), before) << "the baking never came";
  engine.RemoveSystem(slow);
}

TEST_F(ViewsTest, ASecondLoadStartsTheBarEmptyAndTheTextAtTheLastValue) {
  Open("Home");
  Frames(30);
  ASSERT_TRUE(Click("CharacterButton"));
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Character"; }, 3.0));
  Frames(2);
  ASSERT_EQ(views().ActiveViewType(), ViewType::CHARACTER_VIEW);
  EXPECT_EQ(TextOf("LoadingPercentText"), "96%");
  // A second visit: at the moment the view opens, the bar is empty and the text still reads 96%.
  views().CharacterViewController()->LoadScene("Home", 0.0f);
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Loading"; }, 1.0));
  Frames(1);  // the Loading scene starts: the view opens, the first step waits
  LoadingViewController* loading = views().LoadingViewController();
  ASSERT_TRUE(loading->gameObject().activeSelf());
  EXPECT_EQ(loading->loadingSliderImage->fillAmount(), 0.0f);
  EXPECT_EQ(TextOf("LoadingPercentText"), "96%");
  Frames(1);
  EXPECT_EQ(TextOf("LoadingPercentText"), "2%");
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Home"; }, 3.0));
}

}  // namespace
}  // namespace Quillmoor::testing
