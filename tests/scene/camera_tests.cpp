// The follow camera: the smooth-damp step (no overshoot, still at dt 0), following only the
// height and only while the ball lives, the death shake ending exactly at rest, and the slow
// decorative turn.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/camera_view.h"

#include "gameplay_fixture.h"
#include "scene/camera_controller.h"

namespace Quillmoor::testing {
namespace {

TEST(SmoothDamp, GlidesDownToItsTargetWithoutOvershootAndStandsStillAtDtZero) {
  glm::vec3 position(0.0f, 12.0f, 19.5f), velocity(0.0f);
  const glm::vec3 target(0.0f, 9.0f, 19.5f);
  float previous = position.y;
  for (int i = 0; i < 120; ++i) {
    position = SmoothDamp(position, target, velocity, 0.25f, 1.0f / 60.0f);
    EXPECT_LE(position.y, previous);
    EXPECT_GE(position.y, 9.0f);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.z, 19.5f);
    previous = position.y;
  }
  EXPECT_NEAR(position.y, 9.0f, 1e-3f);
  glm::vec3 v(0.0f, -2.0f, 0.0f);
  const glm::vec3 p(0.0f, 10.0f, 19.5f);
  EXPECT_EQ(SmoothDamp(p, target, v, 0.25f, 0.0f), p);
  // A big step that would cross the target lands on it and stops.
  glm::vec3 fast(0.0f, -200.0f, 0.0f);
  EXPECT_EQ(SmoothDamp(p, target, fast, 0.25f, 0.1f), target);
  EXPECT_EQ(fast, glm::vec3(0.0f));
}

// Moving the camera by the answer puts the point exactly at the asked view height, for points
// above, inside and below the band, and for a level and a pitched camera.
TEST(HeightChangeToFrame, PutsThePointAtTheAskedViewHeight) {
  struct Case {
    float pitch, pointY, ndc;
  };
  const Case cases[] = {{-25.0f, -20.0f, -0.5f}, {-25.0f, 0.0f, -0.5f}, {-25.0f, 6.0f, 0.5f}, {0.0f, -3.0f, 0.2f}, {-40.0f, -8.0f, 0.0f}};
  for (const Case& c : cases) {
    const glm::vec3 camera(0.0f, 8.5f, 19.5f), point(0.0f, c.pointY, 4.3f);
    const glm::quat rotation = Transform::EulerToQuat({c.pitch, 0.0f, 0.0f});
    const float dy = HeightChangeToFrame(camera, rotation, 60.0f, point, c.ndc);
    glm::mat4 pose = glm::mat4_cast(rotation);
    pose[3] = glm::vec4(camera + glm::vec3(0.0f, dy, 0.0f), 1.0f);
    const CameraView view = MakeCameraView(pose, Lens{}, 9.0f / 16.0f);
    const glm::vec4 clip = view.viewProjection * glm::vec4(point, 1.0f);
    EXPECT_NEAR(clip.y / clip.w, c.ndc, 1e-4f) << "pitch " << c.pitch << " point " << c.pointY;
  }
  // Behind the lens nothing frames it.
  EXPECT_EQ(HeightChangeToFrame({0.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 60.0f, {0.0f, 0.0f, 5.0f}, 0.0f), 0.0f);
}

class CameraTest : public GameplayTest {
 protected:
  void Play() {
    AddServices();
    BuildIngame({Level(1, 100, 60, {Block(StackType::STACK_8_PARTS, 6, 6)})});
    ASSERT_TRUE(RunUntil([&] { return ball().PlayerState() == PlayerState::Player_Living; }, 1.0));
  }
  Transform& cam() { return scene().FindObject("Main Camera")->transform(); }
  const CameraController& follow() { return *scene().FindObject("Main Camera")->GetComponent<CameraController>(); }
};

TEST_F(CameraTest, ItFollowsTheHeightOfTheLastHitRingFromItsStartingOffset) {
  Play();
  const glm::vec3 start = cam().position();
  ASSERT_TRUE(RunUntil([&] { return ball().TargetY() != 0.0f; }, 2.0));
  const float goal = ball().TargetY() + start.y;  // the offset was taken while TargetY was 0
  float previous = cam().position().y;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    EXPECT_LE(cam().position().y, previous + 1e-5f);
    EXPECT_GE(cam().position().y, goal - 1e-4f);
    previous = cam().position().y;
  }
  EXPECT_NEAR(cam().position().y, goal, 1e-2f);
  EXPECT_EQ(cam().position().x, start.x);
  EXPECT_EQ(cam().position().z, start.z);
}

TEST_F(CameraTest, ItHoldsStillOnceTheBallIsDeadAndItsShakeEndsExactlyAtRest) {
  Play();
  ASSERT_TRUE(RunUntil([&] { return ball().TargetY() != 0.0f; }, 2.0));
  Frames(3);  // mid-glide
  ball().PlayerDied();
  const glm::vec3 rest = cam().position();
  // The scene's death shake is harder than the defaults; the rule is the same.
  const float amount = follow().shakeAmount;
  const int frames = static_cast<int>(std::lround(follow().shakeDuration / follow().decreaseFactor * 60.0f));
  Frames(8);  // the shake waits 0.15 s (9 frames)
  EXPECT_EQ(cam().position(), rest);
  float furthest = 0.0f;
  int moved = 0;
  for (int i = 0; i < frames + 20; ++i) {
    Frames(1);
    const glm::vec3 d = cam().position() - rest;
    EXPECT_EQ(d.z, 0.0f);
    EXPECT_LE(std::hypot(d.x, d.y), amount + 1e-5f);
    furthest = std::max(furthest, std::hypot(d.x, d.y));
    moved += d != glm::vec3(0.0f);
  }
  EXPECT_GT(furthest, 0.05f);
  EXPECT_NEAR(moved, frames, 2);  // shakeDuration / decreaseFactor seconds of jitter
  EXPECT_EQ(cam().position(), rest);
}

// A break's punch dips the camera and brings it back to where the follow alone puts it.
TEST_F(CameraTest, APunchDipsTheCameraAndReturnsItToTheFollow) {
  Play();
  ASSERT_TRUE(RunUntil([&] { return ball().TargetY() != 0.0f; }, 2.0));
  RunFor(1.5);  // settled on the ring's height
  const float rest = cam().position().y;
  auto& controller = *scene().FindObject("Main Camera")->GetComponent<CameraController>();
  controller.Punch();
  float deepest = 0.0f;
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    deepest = std::min(deepest, controller.PunchOffset());
  }
  EXPECT_LT(deepest, -0.5f * controller.punchDepth);
  EXPECT_EQ(controller.PunchOffset(), 0.0f);
  EXPECT_NEAR(cam().position().y, rest, 0.05f);  // the ball's bounce may have moved the follow's goal a little
}

TEST_F(CameraTest, TheRotatorTurnsItsObjectTenDegreesASecondWithYawFalling) {
  GameObject& object = scene().CreateObject("Pan");
  object.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  object.AddComponent<CameraRotator>();
  RunFor(1.0);
  EXPECT_NEAR(object.transform().eulerAngles().y, 80.0f, 0.2f);
}

}  // namespace
}  // namespace Quillmoor::testing
