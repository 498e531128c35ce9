// A start in steps (the browser's): the loading view is up before any designer data or release
// setting is read (the page's files may still be arriving), each step moves its bar, and the last
// opens Home; a refused file or an unknown scene ends the start with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_composition.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "services/release_settings.h"
#include "ui/loading_view_controller.h"

namespace Quillmoor {
namespace {

namespace fs = std::filesystem;

class StartInStepsTest : public ::testing::Test {
 protected:
  StartInStepsTest() : base_(fs::temp_directory_path() / ("quillmoor-steps-" + std::to_string(::getpid()))) {
    fs::remove_all(base_);
    fs::create_directories(Content());
    fs::create_directories(base_ / "data");
    fs::create_directories(base_ / "cache");
    // What the page brings at once; the rest of the designer data comes later.
    fs::copy_file(fs::path(QUILLMOOR_DATA_DIR) / "release.json", Content() / "release.json");
    backend_.contentDir = Content().string();
    backend_.dataDir = (base_ / "data").string();
    backend_.cacheDir = (base_ / "cache").string();
    backend_.renderer = renderer_.get();
  }
  ~StartInStepsTest() override { fs::remove_all(base_); }

  fs::path Content() const { return base_ / "content"; }
  void DataArrives() const {
    for (const fs::directory_entry& e : fs::directory_iterator(QUILLMOOR_DATA_DIR)) {
      fs::copy_file(e.path(), Content() / e.path().filename(), fs::copy_options::skip_existing);
    }
  }
  static LoadingViewController* StartView(Engine& engine) {
    return engine.persistentScene().FindObjectOfType<LoadingViewController>();
  }

  fs::path base_;
  std::unique_ptr<RenderSystem> renderer_ = CreateNullRenderSystem(1080, 1920);
  GameBackend backend_;
};

TEST_F(StartInStepsTest, ShowsTheLoadingViewBeforeTheDataThenOpensHome) {
  GameComposition::Result composed = GameComposition::StartInSteps(backend_, {});
  ASSERT_TRUE(composed.game) << (composed.problems.empty() ? "" : composed.problems.front());
  GameComposition& game = *composed.game;
  Engine& engine = game.engine();
  engine.RunFrame(1.0 / 60.0);
  LoadingViewController* view = StartView(engine);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->gameObject().activeInHierarchy());
  EXPECT_TRUE(game.FindElement("LoadingPercentText").has_value()) << "the loading view is drawn";
  EXPECT_NE(engine.activeScene().name(), "Home");
  EXPECT_EQ(ReleaseSettings::Current(), nullptr) << "the first frame does not wait for the release settings";

  // Painting the ball would hold the first frame back: it shows once the icon painter is done with it.
  GameObject* ball = view->gameObject().FindChild("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->activeSelf(), IconSprite(Icon::Ball)->painted());
  while (!IconSprite(Icon::Ball)->painted() && PaintNextIcon()) {
  }

  // The sound output, the physics world and Home's pictures come first: they need no designer data.
  std::vector<std::string> problems;
  EXPECT_FALSE(game.NextStartStepReadsData());
  EXPECT_FALSE(IconSprite(Icon::Settings)->painted());
  int beforeData = 0;
  for (; !game.NextStartStepReadsData() && beforeData < 50; ++beforeData) {
    ASSERT_EQ(game.NextStartStep(problems), GameComposition::StartStep::kGoing);
  }
  EXPECT_TRUE(game.NextStartStepReadsData());
  ASSERT_NE(ReleaseSettings::Current(), nullptr) << "read while the designer data is arriving";
  EXPECT_TRUE(ReleaseSettings::Current()->IsKnown(ReleaseSettings::kStoreUrl));
  EXPECT_TRUE(ball->activeSelf());
  EXPECT_TRUE(IconSprite(Icon::Settings)->painted()) << "Home's pictures are painted before it opens";
  game.ShowStartProgress(0.5f);
  EXPECT_FLOAT_EQ(view->loadingSliderImage->fillAmount(), 0.5f);
  engine.RunFrame(1.0 / 60.0);

  DataArrives();
  float bar = view->loadingSliderImage->fillAmount();
  GameComposition::StartStep step = GameComposition::StartStep::kGoing;
  int steps = 0;
  for (; step == GameComposition::StartStep::kGoing && steps < 10; ++steps) {
    step = game.NextStartStep(problems);
    if (step == GameComposition::StartStep::kGoing) {
      EXPECT_GT(view->loadingSliderImage->fillAmount(), bar) << "step " << steps;
      bar = view->loadingSliderImage->fillAmount();
      EXPECT_EQ(engine.activeScene().name(), "") << "no scene before the last step";
    }
    engine.RunFrame(1.0 / 60.0);
  }
  ASSERT_EQ(step, GameComposition::StartStep::kDone) << (problems.empty() ? "" : problems.front());
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(engine.activeScene().name(), "Home");
  EXPECT_EQ(StartView(engine), nullptr) << "the start's loading view is gone";
  EXPECT_TRUE(game.FindElement("PlayButton").has_value());
  EXPECT_EQ(game.NextStartStep(problems), GameComposition::StartStep::kDone);
}

TEST_F(StartInStepsTest, EndsWithTheReasonWhenTheRunCannotGoOn) {
  struct Case {
    const char* what;
    std::string levels;  // written as levels.json; empty: the real one
    std::string firstScene;
    const char* reason;
  };
  const Case cases[] = {
      {"a refused data file", "{ not json", "", "levels.json"},
      {"an unknown first scene", "", "Nowhere", "no scene named 'Nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.levels.empty()) {
      std::ofstream(Content() / "levels.json") << c.levels;
    }
    DataArrives();
    GameRunOptions options;
    options.firstScene = c.firstScene;
    GameComposition::Result composed = GameComposition::StartInSteps(backend_, options);
    ASSERT_TRUE(composed.game);
    GameComposition& game = *composed.game;
    std::vector<std::string> problems;
    GameComposition::StartStep step = GameComposition::StartStep::kGoing;
    for (int i = 0; i < 10 && step == GameComposition::StartStep::kGoing; ++i) {
      step = game.NextStartStep(problems);
      game.engine().RunFrame(1.0 / 60.0);
    }
    ASSERT_EQ(step, GameComposition::StartStep::kFailed);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(c.reason), std::string::npos) << problems.front();
    EXPECT_NE(game.engine().activeScene().name(), "Home");
    // It stays failed: no later step opens a half-built game.
    EXPECT_EQ(game.NextStartStep(problems), GameComposition::StartStep::kFailed);
    composed.game.reset();
    fs::remove_all(Content());
    fs::create_directories(Content());
    fs::copy_file(fs::path(QUILLMOOR_DATA_DIR) / "release.json", Content() / "release.json");
  }
}

}  // namespace
}  // namespace Quillmoor
