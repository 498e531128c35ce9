// Rings and segments: deadly marking (positions a ring does not have included), coins on
// distinct segments or on all, the smash (coins counted at once, segments thrown sideways and
// up under physics, those gone for good from the view taken out), the ring whole and inactive
// one second later, the nearest-segment rule, and the free-flight test behind the taking out.
#include <set>

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/stack_part_controller.h"
#include "gameplay/thrown_part_culler.h"
#include "gameplay_fixture.h"
#include "scene/coin_controller.h"

namespace Quillmoor::testing {
namespace {

class StackTest : public GameplayTest {
 protected:
  void Build(std::vector<StackConfiguration> blocks) {
    BuildIngame({Level(1, 100, 60, std::move(blocks))}, 0, /*tutorialSeen=*/false);
    Frames(1);
  }
  static int CoinsOn(const StackController& ring) {
    int n = 0;
    for (const StackPartController* p : ring.stackPartControllers) n += p->Coin() != nullptr;
    return n;
  }
};

TEST_F(StackTest, ListedPositionsAreDeadlyWithTheDeadlyMaterialAndMissingPositionsMarkNothing) {
  Build({Block(StackType::STACK_6_PARTS, 1, 1, {StackPartIndex::STACK_PART_0, StackPartIndex::STACK_PART_3}),
         Block(StackType::STACK_8_PARTS, 1, 1, {StackPartIndex::STACK_PART_10})});
  for (StackController* ring : Rings()) {
    const auto& parts = ring->stackPartControllers;
    const auto& normal = parts[1]->MeshRenderer()->sharedMaterial();
    for (const StackPartController* p : parts) {
      const bool expected = ring->StackType() == StackType::STACK_6_PARTS &&
                            (p->StackPartIndex() == StackPartIndex::STACK_PART_0 || p->StackPartIndex() == StackPartIndex::STACK_PART_3);
      EXPECT_EQ(p->IsDeadlyPart(), expected) << ToString(ring->StackType()) << " part " << static_cast<int>(p->StackPartIndex());
      if (expected) {
        EXPECT_NE(p->MeshRenderer()->sharedMaterial(), normal);
        EXPECT_FALSE(p->MeshRenderer()->hasPrivateMaterial());
      } else {
        EXPECT_EQ(p->MeshRenderer()->sharedMaterial(), normal);
      }
    }
  }
}

TEST_F(StackTest, CoinsGoOnDistinctSegmentsOrOnEverySegmentWhenTheDrawReachesTheirCount) {
  struct Case {
    int minCoins, maxCoins;
    std::set<int> allowed;
  };
  for (const Case& c : {Case{1, 3, {1, 2}}, Case{8, 10, {8}}, Case{0, 1, {0}}}) {
    engine.RegisterScene("Ingame", [c](Scene& s) {
      IngameSceneOptions o;
      o.levels = {Level(1, 100, 60, {Block(StackType::STACK_8_PARTS, 12, 12, {}, c.minCoins, c.maxCoins)})};
      BuildIngameScene(s, o);
    });
    engine.LoadSceneNow("Ingame");
    Frames(1);
    std::set<int> seen;
    for (StackController* ring : Rings()) {
      const int coins = CoinsOn(*ring);
      EXPECT_TRUE(c.allowed.count(coins)) << coins << " coins for draws " << c.minCoins << ".." << c.maxCoins;
      seen.insert(coins);
      for (const StackPartController* p : ring->stackPartControllers) {
        if (!p->Coin()) continue;
        // On its own segment, 6 from the ring's centre, active and spinning.
        const glm::vec3 coin = p->Coin()->transform().position(), centre = ring->transform().position();
        EXPECT_EQ(p->Coin()->transform().parent(), &p->transform());
        EXPECT_NEAR(glm::length(glm::vec2(coin.x - centre.x, coin.z - centre.z)), 6.0f, 1e-3f);
        const StackPartController* nearest = nullptr;
        float best = 1e9f;
        for (const StackPartController* q : ring->stackPartControllers) {
          const float d = glm::distance(q->GetCenterMeshPosition(), coin);
          if (d < best) best = d, nearest = q;
        }
        EXPECT_EQ(nearest, p);
        EXPECT_TRUE(p->Coin()->gameObject().activeInHierarchy());
      }
    }
    EXPECT_EQ(seen, c.allowed);  // 12 rings show both counts when two are possible
  }
}

TEST_F(StackTest, ASmashThrowsTheSegmentsSidewaysAndUpAndOneSecondLaterTheRingIsWholeAndFree) {
  EnablePhysics();
  AddServices();
  Build({Block(StackType::STACK_8_PARTS, 3, 3, {}, 2, 2)});
  StackController& ring = *Rings()[0];
  std::vector<glm::vec3> poses, angles;
  for (const StackPartController* p : ring.stackPartControllers) {
    poses.push_back(p->transform().localPosition());
    angles.push_back(p->transform().localEulerAngles());
  }
  const glm::vec3 ringCentre = ring.transform().position();
  ring.ShatterAllParts();
  EXPECT_TRUE(ring.IsShattered());
  EXPECT_EQ(ring.transform().parent(), nullptr);
  EXPECT_EQ(coins()->CollectedCoins(), 2);  // at once, no count-up
  EXPECT_NE(pool().GetClosestStack(), &ring);
  for (const StackPartController* p : ring.stackPartControllers) EXPECT_FALSE(p->rigidbody3D->isKinematic());

  Frames(4);  // the throw waits for a physics step and lands at the next
  for (const StackPartController* p : ring.stackPartControllers) {
    const glm::vec3 v = p->rigidbody3D->velocity();
    const float outward = p->GetCenterMeshPosition().x > ringCentre.x ? 1.0f : -1.0f;
    EXPECT_GT(v.x * outward, 5.0f) << "part " << static_cast<int>(p->StackPartIndex());
    EXPECT_GT(v.y, 0.0f) << "part " << static_cast<int>(p->StackPartIndex());
  }
  RunFor(0.5);
  EXPECT_TRUE(ring.gameObject().activeSelf());
  // Gone from the view (the camera sees about 6 units either side at the tower) before switch-off.
  int farAway = 0;
  for (const StackPartController* p : ring.stackPartControllers) farAway += std::abs(p->transform().position().x) > 9.0f;
  EXPECT_EQ(farAway, 8);
  // Pieces that can no longer come into view have left physics and the draw lists.
  int culled = 0;
  for (const StackPartController* p : ring.stackPartControllers) {
    EXPECT_EQ(p->rigidbody3D->enabled(), p->MeshRenderer()->enabled());
    culled += !p->rigidbody3D->enabled();
  }
  EXPECT_GT(culled, 0);
  RunFor(0.55);
  EXPECT_FALSE(ring.gameObject().activeSelf());
  EXPECT_FALSE(ring.IsShattered());
  for (std::size_t i = 0; i < poses.size(); ++i) {
    const StackPartController* p = ring.stackPartControllers[i];
    EXPECT_EQ(p->transform().localPosition(), poses[i]);
    EXPECT_LT(glm::distance(p->transform().localEulerAngles(), angles[i]), 1e-3f);
    EXPECT_TRUE(p->rigidbody3D->isKinematic());
    EXPECT_TRUE(p->rigidbody3D->enabled());
    EXPECT_TRUE(p->MeshRenderer()->enabled());
  }
  EXPECT_EQ(pool().GetStackController(StackType::STACK_8_PARTS), &ring);  // free again
}

// Two box segments mirrored about the ring's centre, for exact distance ties.
std::shared_ptr<Mesh> BoxAt(float x) {
  std::vector<Vertex> v;
  for (int i = 0; i < 8; ++i) {
    Vertex vertex;
    vertex.position = {x + ((i & 1) ? 0.5f : -0.5f), (i & 2) ? 0.25f : -0.25f, (i & 4) ? 0.5f : -0.5f};
    v.push_back(vertex);
  }
  return std::make_shared<Mesh>("box", v, std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2});
}

TEST_F(StackTest, TheNearestSegmentIsTheFirstOfEqualsAndNoneBeyondAThousand) {
  GameObject& ballObject = scene().CreateObject("Ball");
  ballObject.AddComponent<PlayerController>();
  GameObject& ringObject = scene().CreateObject("Ring");
  auto& ring = ringObject.AddComponent<StackController>();
  for (float x : {1.0f, -1.0f}) {
    GameObject& seg = ringObject.AddChild("Part");
    auto& part = seg.AddComponent<StackPartController>();
    part.meshRenderer = &seg.AddComponent<MeshRenderer>(BoxAt(x), nullptr);
    part.stackControllerParent = &ring;
    ring.stackPartControllers.push_back(&part);
  }
  ballObject.transform().SetPosition({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(ring.GetClosestStackPart(), ring.stackPartControllers[0]);
  ballObject.transform().SetPosition({-0.1f, 0.0f, 0.0f});
  EXPECT_EQ(ring.GetClosestStackPart(), ring.stackPartControllers[1]);
  ballObject.transform().SetPosition({0.0f, 1000.5f, 0.0f});
  EXPECT_EQ(ring.GetClosestStackPart(), nullptr);
  EXPECT_FLOAT_EQ(ring.GetYSize(), 0.5f);
  ringObject.transform().SetPosition({0.0f, 3.0f, 0.0f});
  EXPECT_FLOAT_EQ(ring.GetTopYAxis(), 3.25f);
}

// The view's plane here: x <= 10 is inside (n = (-1, 0, 0), w = 10); gravity pulls down.
TEST(ThrownPartCullerTest, APieceIsGoneForGoodOnlyIfItsFlightStaysOutsideForTheWholeSecond) {
  struct Case {
    const char* name;
    glm::vec3 centre, velocity, gravity;
    float drag;
    bool gone;
  };
  const glm::vec4 plane(-1.0f, 0.0f, 0.0f, 10.0f);
  const glm::vec3 down(0.0f, -30.0f, 0.0f);
  const Case cases[] = {
      {"outside and flying away", {13.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, down, 0.5f, true},
      {"outside but touching the plane", {10.9f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, down, 0.5f, false},
      {"inside", {8.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, down, 0.5f, false},
      {"outside, coming back within the second", {13.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, down, 0.5f, false},
      {"outside, coming back later", {13.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, down, 0.5f, true},
      // Pulled back toward the plane: a push out that turns round within the second.
      {"pushed out and pulled back", {11.5f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {-12.0f, 0.0f, 0.0f}, 0.0f, false},
      {"pushed out far enough", {11.5f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f}, {-12.0f, 0.0f, 0.0f}, 0.0f, true},
      // Both ends outside, the middle inside: in and out again within the second.
      {"dips in and out", {12.0f, 0.0f, 0.0f}, {-6.0f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}, 0.0f, false},
      {"dips in and out with drag", {12.0f, 0.0f, 0.0f}, {-6.0f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}, 0.5f, false},
      // Drag slows the return: 1.9 in a second instead of 2.5.
      {"drag keeps it out", {13.1f, 0.0f, 0.0f}, {-2.5f, 0.0f, 0.0f}, down, 0.5f, true},
      {"no drag brings it back", {13.1f, 0.0f, 0.0f}, {-2.5f, 0.0f, 0.0f}, down, 0.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StaysOutside(plane, c.centre, 1.0f, c.velocity, c.gravity, c.drag, 1.0f), c.gone) << c.name;
  }
}

}  // namespace
}  // namespace Quillmoor::testing
