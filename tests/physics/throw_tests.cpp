// Thrown ring segments: the smash's push order (impulse and torque queued, velocity set after
// them) sends each segment sideways and upward; released segments land on the ring below.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "throw_rig.h"

namespace Quillmoor::testing {
namespace {

using ThrowTest = PhysicsTest;

TEST_F(ThrowTest, AThrownSegmentFirstMovesSidewaysAndUpward) {
  const glm::vec3 centre(0.0f, 10.0f, 0.0f);
  ThrowRig rig = BuildThrowRig(scene(), centre, RingShape{}, ThrowTuning{}, ThrowDraw{30.0f, 110.0f});
  Steps(1);
  rig.Shatter();
  Steps(1);  // the throw waits for this step, then queues its pushes and sets the velocity
  std::vector<glm::vec3> before;
  for (Rigidbody* s : rig.segments) before.push_back(s->worldCenterOfMass());
  Steps(1);

  // Mass 1: the impulse alone gives 30 * (0.5547, 0.8321) on top of the (0, -15) set after it.
  const float sideways = 30.0f * 0.5547f, upward = -15.0f + 30.0f * 0.8321f - kGravity * kStep;
  for (std::size_t i = 0; i < rig.segments.size(); ++i) {
    SCOPED_TRACE(i);
    const Rigidbody& s = *rig.segments[i];
    const int side = rig.throwers[i]->side;
    EXPECT_EQ(side, before[i].x > centre.x ? 1 : -1);
    EXPECT_NEAR(s.velocity().x * static_cast<float>(side), sideways, 0.5f);
    EXPECT_NEAR(s.velocity().y, upward, 0.5f);
    const glm::vec3 moved = s.worldCenterOfMass() - before[i];
    EXPECT_GT(moved.x * static_cast<float>(side), 0.2f);
    EXPECT_GT(moved.y, 0.1f);
    EXPECT_GT(glm::length(s.angularVelocity()), 1.0f) << "it spins";
    EXPECT_LE(glm::length(s.angularVelocity()), 7.0f + 1e-3f);
  }
}

TEST_F(ThrowTest, AReleasedSegmentLandsOnTheRingBelow) {
  const glm::vec3 centre(0.0f, 10.0f, 0.0f);
  RingShape shape;
  ThrowRig rig = BuildThrowRig(scene(), centre, shape, ThrowTuning{}, ThrowDraw{}, 2.0f);
  Steps(1);
  rig.segments[0]->SetKinematic(false);  // released without a throw
  Steps(100);
  EXPECT_NEAR(rig.segments[0]->worldCenterOfMass().y, centre.y - 2.0f + shape.height, 0.05f);
  EXPECT_LT(glm::length(rig.segments[0]->velocity()), 0.05f);
}

// The tuning docs/physics-tuning.md recommends for segments of a ring of outer radius 1.5 (and
// its counterpart for the 6.8 ring): every segment is out of view a second after the smash,
// for the weakest and the strongest throw.
TEST_F(ThrowTest, TheRecommendedTuningClearsTheViewWithinASecond) {
  struct Case {
    const char* name;
    RingShape shape;
    ThrowTuning tuning;
  };
  RingShape large;
  large.innerRadius = 1.8f;
  large.outerRadius = 6.8f;
  const Case cases[] = {
      {"radius 1.5", RingShape{}, ThrowTuning{1.25f, 0.5f, 0.05f, 7.0f}},
      {"radius 6.8", large, ThrowTuning{0.75f, 0.5f, 0.05f, 7.0f}},
  };
  for (const Case& c : cases) {
    for (const ThrowDraw draw : {ThrowDraw{30.0f, 110.0f}, ThrowDraw{45.0f, 180.0f}}) {
      SCOPED_TRACE(std::string(c.name) + ", f " + std::to_string(draw.force));
      const glm::vec3 centre(0.0f, 0.0f, 0.0f);
      ThrowRig rig = BuildThrowRig(scene(), centre, c.shape, c.tuning, draw);
      const SmashView view(centre, c.shape.outerRadius);
      Steps(1);
      rig.Shatter();
      Steps(50);
      for (std::size_t i = 0; i < rig.segments.size(); ++i) {
        EXPECT_TRUE(view.Hidden(rig.segments[i]->transform(), rig.points[i])) << "segment " << i;
      }
      for (std::size_t i = scene().rootCount(); i-- > 0;) Destroy(&scene().GetRoot(i));
      engine.RunFrame(1.0 / 60.0);
    }
  }
}

}  // namespace
}  // namespace Quillmoor::testing
