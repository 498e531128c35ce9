// The ball stays in the picture: whole levels of the shipped data played headless by the bot
// (which holds through every safe ring, so its runs are smash runs), checked frame by frame at
// the supported screen shapes: the ball's centre projects inside the frame, below the HUD's top
// panel and above the banner strip, and no thrown piece that is mostly opaque lies in front of
// the ball with its screen box over the whole ball. The HUD band is the panel's height on a canvas that covers
// the screen; the banner is the ad network's strip, 0.15 of the width, at the bottom.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "designer_data/level_data.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/stack_part_controller.h"
#include "gameplay/thrown_part_fader.h"
#include "gameplay_fixture.h"

namespace Quillmoor::testing {
namespace {

// Width over height, portrait.
struct Shape {
  const char* name;
  int width, height;
};
constexpr Shape kShapes[] = {{"3:4", 1080, 1440}, {"9:16", 1080, 1920}, {"9:21", 1080, 2520}};
constexpr float kHudPanelHeight = 330.0f;  // the in-game view's top panel, reference pixels
constexpr float kBannerShare = 0.15f;      // the banner's height over the screen's width

struct Descent {
  int frames = 0;          // frames checked
  int smashFrames = 0;     // of them, with the finger down and the ball falling fast
  int immortalFrames = 0;  // of them, in immortal mode
  int finishFrames = 0;    // of them, after the level was completed
  int piecesInFront = 0;   // pieces seen over the ball on screen (see-through ones included)
  std::vector<std::string> faults, hidden;
  float lowest = 1.0f, highest = 0.0f;  // the ball's centre over the screen height, 0 at the top
};

class FramingTest : public GameplayTest, public ::testing::WithParamInterface<int> {
 protected:
  Descent Play(int level) {
    Random::Seed(static_cast<std::uint64_t>(level) * 31 + 5);
    EnablePhysics();
    AddServices();
    prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, level);
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    IngameSceneOptions options;
    options.levels = ShippedLevels();
    options.autoplay = true;
    BuildIngameScene(scene(), options);
    EXPECT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Playing; }, 1.0));
    const Camera* camera = scene().FindObject("Main Camera")->GetComponent<Camera>();
    Descent run;
    const int limit = static_cast<int>(game().TotalTimeToComplete() * 60.0f) + 240;
    for (int i = 0; i < limit; ++i) {
      Frames(1);
      const PlayerState s = ball().PlayerState();
      if (s == PlayerState::Player_Died) break;
      if (s != PlayerState::Player_Living && s != PlayerState::Player_CompletedLevel) continue;
      if (s == PlayerState::Player_CompletedLevel && ++run.finishFrames > 90) break;
      ++run.frames;
      run.smashFrames += Input::GetPointer() && ball().CurrentJumpVel() < -30.0f;
      run.immortalFrames += ball().IsImmortalMode();
      Check(*camera, run, i);
      CheckPieces(*camera, run, i);
    }
    return run;
  }

  // Pieces over the ball: the projection of a box is the same fraction of the frame at every
  // width (the field of view is vertical), so one shape serves.
  void CheckPieces(const Camera& camera, Descent& run, int frame) {
    const CameraView view = camera.View({1080, 1920});
    const Bounds ballBox = ball().meshRenderer->bounds();
    const ScreenExtent b = ProjectBox(view.viewProjection, ballBox);
    const float ballDepth = glm::dot(ballBox.center() - view.position, view.forward);
    for (StackController* ring : Rings()) {
      if (!ring->IsShattered() || !ring->gameObject().activeSelf()) continue;
      for (StackPartController* part : ring->stackPartControllers) {
        const MeshRenderer* r = part->MeshRenderer();
        if (!r || !r->enabled()) continue;
        const Bounds box = r->bounds();
        if (glm::dot(box.center() - view.position, view.forward) >= ballDepth) continue;
        const ScreenExtent e = ProjectBox(view.viewProjection, box);
        const bool covers = !e.inFront || (e.min.x <= b.min.x && e.max.x >= b.max.x && e.min.y <= b.min.y && e.max.y >= b.max.y);
        const bool over = !e.inFront || (e.min.x < b.max.x && e.max.x > b.min.x && e.min.y < b.max.y && e.max.y > b.min.y);
        run.piecesInFront += over;
        const float alpha = r->tint.a * r->drawnMaterial()->color().a;
        if (covers && alpha > 0.5f && run.hidden.size() < 5) {
          run.hidden.push_back("frame " + std::to_string(frame) + ": a piece of opacity " + std::to_string(alpha) +
                               " covers the ball");
        }
      }
    }
  }

  void Check(const Camera& camera, Descent& run, int frame) {
    const glm::vec3 centre = ball().transform().position();
    for (const Shape& shape : kShapes) {
      const glm::ivec2 screen(shape.width, shape.height);
      const glm::vec3 p = camera.WorldToScreenPoint(centre, screen);
      const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
      const float hud = kHudPanelHeight * std::max(w / 1080.0f, h / 1920.0f);
      const float banner = kBannerShare * w;
      run.lowest = std::min(run.lowest, p.y / h);
      run.highest = std::max(run.highest, p.y / h);
      if (p.z > 0.0f && p.x >= 0.0f && p.x <= w && p.y > hud && p.y < h - banner) continue;
      if (run.faults.size() < 5) {
        std::ostringstream s;
        s << "frame " << frame << " at " << shape.name << ": ball at (" << p.x << ", " << p.y << ") of " << w << "x" << h
          << ", HUD to " << hud << ", banner from " << h - banner << ", ball y " << centre.y;
        run.faults.push_back(s.str());
      }
    }
  }
};

TEST_P(FramingTest, TheBallStaysInsideTheFrameClearOfTheHudAndTheBanner) {
  const int level = GetParam();
  const Descent run = Play(level);
  EXPECT_GT(run.frames, 60);
  EXPECT_GT(run.smashFrames, 5) << "no fast smash frames were checked";
  for (const std::string& f : run.faults) ADD_FAILURE() << f;
  for (const std::string& f : run.hidden) ADD_FAILURE() << f;
  std::printf("level %d: %d frames (%d smashing, %d immortal, %d finished), ball between %.3f and %.3f of the height, "
              "%d pieces over it\n",
              level, run.frames, run.smashFrames, run.immortalFrames, run.finishFrames, run.highest, run.lowest,
              run.piecesInFront);
}

INSTANTIATE_TEST_SUITE_P(Levels, FramingTest, ::testing::Values(1, 25, 80));

}  // namespace
}  // namespace Quillmoor::testing
