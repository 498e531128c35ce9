// The centre pole: constant-speed phases that alternate their direction, a still pole that
// still alternates, and a first direction that is a fair coin.
#include <gtest/gtest.h>

#include "gameplay/center_pole_controller.h"
#include "gameplay_fixture.h"

namespace Quillmoor::testing {
namespace {

class PoleTest : public GameplayTest {
 protected:
  CenterPoleController& StartPole(float speed, float phase) {
    GameObject& object = scene().CreateObject("Pole");
    auto& pole = object.AddComponent<CenterPoleController>();
    CenterPoleData data;
    data.MinRotateSpeed = data.MaxRotateSpeed = speed;
    data.MinRotateTime = data.MaxRotateTime = phase;
    pole.OnInit(data);
    return pole;
  }
  // Signed turn about +Y since `from`, in degrees (-180..180).
  static float TurnSince(const glm::quat& from, const Transform& t) {
    const glm::quat delta = t.rotation() * glm::inverse(from);
    const float angle = glm::degrees(glm::angle(delta));
    return glm::axis(delta).y >= 0.0f ? angle : -angle;
  }
};

TEST_F(PoleTest, ItTurns180DegreesOneWayInTwoSecondsThenBack) {
  CenterPoleController& pole = StartPole(90.0f, 2.0f);
  const glm::vec3 firstAxis = pole.RotateDir();
  const glm::quat start = pole.transform().rotation();
  RunFor(1.0);
  const float halfway = TurnSince(start, pole.transform());
  EXPECT_NEAR(std::abs(halfway), 90.0f, 2.0f);
  EXPECT_EQ(halfway > 0.0f, firstAxis.y > 0.0f);
  ASSERT_TRUE(RunUntil([&] { return pole.PhaseCount() == 2; }, 1.5));
  EXPECT_NEAR(Time::GameTime(), 2.0, 3 * kDt);  // a phase may run a frame over
  EXPECT_EQ(pole.RotateDir(), -firstAxis);
  const glm::quat turned = pole.transform().rotation();
  RunFor(1.0);
  EXPECT_NEAR(TurnSince(turned, pole.transform()), -halfway, 3.0f);
}

TEST_F(PoleTest, AtSpeedZeroItStandsStillAndStillAlternates) {
  CenterPoleController& pole = StartPole(0.0f, 0.5f);
  const glm::quat start = pole.transform().rotation();
  glm::vec3 last = pole.RotateDir();
  for (int phase = 0; phase < 4; ++phase) {
    ASSERT_TRUE(RunUntil([&] { return pole.RotateDir() != last; }, 1.0));
    last = pole.RotateDir();
  }
  EXPECT_EQ(pole.transform().rotation(), start);
}

TEST_F(PoleTest, TheFirstDirectionIsEitherWayAboutHalfTheTime) {
  int down = 0;
  const int runs = 400;
  for (int i = 0; i < runs; ++i) down += StartPole(30.0f, 10.0f).RotateDir().y < 0.0f;
  EXPECT_GT(down, runs / 2 - 50);  // 50 is five standard deviations
  EXPECT_LT(down, runs / 2 + 50);
}

}  // namespace
}  // namespace Quillmoor::testing
