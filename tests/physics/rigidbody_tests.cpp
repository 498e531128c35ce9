// Rigidbody and PhysicsWorld: resting heights per collider, kinematic bodies following their
// Transform, which kinematic bodies are stepped, the kinematic/dynamic switch, queued pushes,
// drag, pooled re-enabling, collision filtering and the world's lifetime.
#include <functional>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace Quillmoor::testing {
namespace {

using RigidbodyTest = PhysicsTest;

std::vector<glm::vec3> CubePoints(const glm::vec3& center, float half) {
  std::vector<glm::vec3> points;
  for (float x : {-half, half})
    for (float y : {-half, half})
      for (float z : {-half, half}) points.push_back(center + glm::vec3(x, y, z));
  return points;
}

float TiltDegrees(const glm::quat& q) { return glm::degrees(glm::angle(glm::normalize(q))); }

TEST_F(RigidbodyTest, BodiesComeToRestOnTheFloorAtTheirColliderHeight) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> collider;
    glm::vec3 scale;
    float restY;  // of the object's origin, over a floor whose top is at 0.5
  };
  const std::vector<Case> cases = {
      {"sphere", [](Rigidbody& b) { b.SetSphere(0.5f); }, glm::vec3(1.0f), 1.0f},
      {"box", [](Rigidbody& b) { b.SetBox({0.5f, 0.25f, 0.5f}); }, glm::vec3(1.0f), 0.75f},
      // Points far from the object's origin, as a ring segment's are: the body must balance on
      // the hull, not on the origin, and the origin must stay where the hull puts it.
      {"hull off its origin", [](Rigidbody& b) { b.SetConvexHull(CubePoints({2.0f, 0.0f, 0.0f}, 0.5f)); },
       glm::vec3(1.0f), 1.0f},
      {"hull scaled by 2", [](Rigidbody& b) { b.SetConvexHull(CubePoints({0.0f, 0.0f, 0.0f}, 0.5f)); },
       glm::vec3(2.0f), 1.5f},
  };
  Floor(0.5f);
  std::vector<Rigidbody*> bodies;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    GameObject& o = scene().CreateObject(cases[i].name);
    o.transform().SetLocalScale(cases[i].scale);
    // Dropped from just above: this checks where bodies rest, not how a cube tumbles.
    o.transform().SetPosition({-8.0f + 5.0f * static_cast<float>(i), cases[i].restY + 0.1f, 0.0f});
    auto& body = o.AddComponent<Rigidbody>();
    cases[i].collider(body);
    bodies.push_back(&body);
  }
  Steps(150);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Transform& t = bodies[i]->transform();
    // Hull edges are rounded by the collision margin, hence the tolerance.
    EXPECT_NEAR(t.position().y, cases[i].restY, 0.03f);
    EXPECT_NEAR(t.position().x, -8.0f + 5.0f * static_cast<float>(i), 0.05f);
    EXPECT_NEAR(t.position().z, 0.0f, 0.05f);
    EXPECT_LT(TiltDegrees(t.rotation()), 0.5f);
    EXPECT_LT(glm::length(bodies[i]->velocity()), 0.05f);
  }
}

// Every pair of the kinds a collider can be must meet: the world carries contact code for these
// shapes only, so a pair left without it would let one body fall through the other.
TEST_F(RigidbodyTest, EachKindOfColliderStopsEachKindDroppedOnIt) {
  struct Kind {
    const char* name;
    std::function<void(Rigidbody&)> collider;  // half a unit above and below the origin
  };
  const std::vector<Kind> kinds = {
      {"sphere", [](Rigidbody& b) { b.SetSphere(0.5f); }},
      {"box", [](Rigidbody& b) { b.SetBox({0.5f, 0.5f, 0.5f}); }},
      {"hull", [](Rigidbody& b) { b.SetConvexHull(CubePoints({0.0f, 0.0f, 0.0f}, 0.5f)); }},
  };
  struct Pair {
    std::string name;
    Rigidbody* dropped;
  };
  std::vector<Pair> pairs;
  float x = -20.0f;
  for (const Kind& below : kinds) {
    for (const Kind& above : kinds) {
      GameObject& base = scene().CreateObject(below.name);
      base.transform().SetPosition({x, 0.0f, 0.0f});
      auto& baseBody = base.AddComponent<Rigidbody>();
      below.collider(baseBody);
      baseBody.SetKinematic(true);
      GameObject& top = scene().CreateObject(above.name);
      top.transform().SetPosition({x, 1.2f, 0.0f});
      auto& topBody = top.AddComponent<Rigidbody>();
      above.collider(topBody);
      pairs.push_back({std::string(above.name) + " on " + below.name, &topBody});
      x += 5.0f;
    }
  }
  // Long enough to fall through the body below twice over if nothing held it.
  Steps(40);
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    EXPECT_NEAR(p.dropped->transform().position().y, 1.0f, 0.05f);
  }
}

// Moves its object by a fixed step each physics step.
class Mover : public Component {
 public:
  glm::vec3 perStep{0.1f, 0.0f, 0.0f};

 protected:
  void FixedUpdate() override { transform().SetPosition(transform().position() + perStep); }
};

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransform) {
  Rigidbody& floor = Floor(0.5f);
  Steps(1);
  floor.transform().SetPosition({20.0f, 0.0f, 0.0f});  // top still at 0.5, far to the side
  Rigidbody& over = Sphere({20.0f, 3.0f, 0.0f});
  Rigidbody& left = Sphere({0.0f, 3.0f, 0.0f}, 0.5f, "left");
  Steps(100);
  EXPECT_NEAR(over.transform().position().y, 1.0f, 0.02f) << "lands where the floor went";
  EXPECT_LT(left.transform().position().y, -3.0f) << "falls where the floor was";
  EXPECT_EQ(floor.transform().position(), glm::vec3(20.0f, 0.0f, 0.0f)) << "a kinematic body is not moved";

  // The same for a kinematic child whose parent moves (a ring on its pole).
  GameObject& ring = scene().CreateObject("ring");
  GameObject& part = ring.AddChild("part");
  part.transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
  auto& slab = part.AddComponent<Rigidbody>();
  slab.SetBox({1.0f, 0.25f, 1.0f});
  slab.SetKinematic(true);
  Steps(1);
  ring.transform().SetPosition({-20.0f, 5.0f, 0.0f});
  Rigidbody& onSlab = Sphere({-18.0f, 7.0f, 0.0f}, 0.5f, "onSlab");
  Steps(100);
  EXPECT_NEAR(onSlab.transform().position().y, 5.75f, 0.02f);

  // A kinematic body sliding in from afar pushes a resting dynamic body with its own speed.
  world.SetGravity(glm::vec3(0.0f));
  Rigidbody& resting = Sphere({6.0f, 10.0f, 0.0f});
  GameObject& pusher = scene().CreateObject("pusher");
  pusher.transform().SetPosition({0.0f, 10.0f, 0.0f});
  auto& body = pusher.AddComponent<Rigidbody>();
  body.SetBox(glm::vec3(0.5f));
  body.SetKinematic(true);
  pusher.AddComponent<Mover>();  // 0.1 a step: 5 m/s
  Steps(80);
  EXPECT_GT(resting.transform().position().x, pusher.transform().position().x + 0.9f);
  EXPECT_NEAR(resting.velocity().x, 0.1f / kStep, 0.5f);
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "a kinematic body's motion is its Transform's";
}

TEST_F(RigidbodyTest, OnlyKinematicBodiesWithinReachOfADynamicOneAreStepped) {
  // A standing tower of twenty slabs, five apart; one ball dropped onto the lowest.
  for (int i = 0; i < 20; ++i) Floor(0.5f, {0.0f, -5.0f * static_cast<float>(i), 0.0f}, 3.0f);
  Steps(5);
  EXPECT_EQ(world.bodyCount(), 20u);
  EXPECT_EQ(world.collidingBodyCount(), 0u) << "nothing can touch a standing tower";

  Rigidbody& ball = Sphere({2.0f, -95.0f + 1.5f, 0.0f});
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, -95.0f + 1.0f, 0.02f) << "it lands on the lowest slab";
  EXPECT_LE(world.collidingBodyCount(), 3u) << "the ball, its slab and perhaps the one above";

  Destroy(&ball.gameObject());
  Steps(30);
  EXPECT_EQ(world.collidingBodyCount(), 0u) << "floors leave half a second after the last ball";
}

TEST_F(RigidbodyTest, SwitchingToDynamicMakesAKinematicBodyFallAndBackFreezesIt) {
  GameObject& slab = scene().CreateObject("slab");
  slab.transform().SetPosition({0.0f, 5.0f, 0.0f});
  Rigidbody& body = slab.AddComponent<Rigidbody>();
  body.SetBox({3.0f, 0.25f, 3.0f});
  body.SetKinematic(true);
  Steps(10);
  EXPECT_EQ(body.transform().position().y, 5.0f);

  body.SetKinematic(false);
  const int n = 25;
  Steps(n);
  // One step is v += g dt, then y += v dt.
  EXPECT_NEAR(body.velocity().y, -kGravity * kStep * n, 1e-3f);
  EXPECT_NEAR(body.transform().position().y, 5.0f - kGravity * kStep * kStep * n * (n + 1) / 2.0f, 1e-3f);

  body.SetKinematic(true);
  const float heldAt = body.transform().position().y;
  Steps(10);
  EXPECT_EQ(body.transform().position().y, heldAt);
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));

  // Back to kinematic it bears weight like any kinematic body, also near its edge.
  Rigidbody& ball = Sphere({2.5f, heldAt + 2.0f, 0.0f});
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, heldAt + 0.25f + 0.5f, 0.01f);
  EXPECT_NEAR(ball.transform().position().x, 2.5f, 1e-3f);
}

// A smashed segment usually turns dynamic while flying pieces keep it, its neighbours and the
// ring below in the collision world, already close: it must still meet them all.
TEST_F(RigidbodyTest, KinematicBodiesNearMovingOnesTurnDynamicAndStillMeetTheirNeighbours) {
  Floor(0.5f);
  auto slab = [&](float x) -> Rigidbody& {
    GameObject& o = scene().CreateObject("slab");
    o.transform().SetPosition({x, 0.76f, 0.0f});  // just above the floor
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.SetBox({1.0f, 0.25f, 1.0f});
    body.SetKinematic(true);
    return body;
  };
  Rigidbody& left = slab(-1.03f);
  Rigidbody& right = slab(1.03f);
  Sphere({0.0f, 1.0f, 1.8f});  // resting on the floor beside them
  Steps(10);
  ASSERT_EQ(world.collidingBodyCount(), 4u) << "the ball keeps floor and slabs in the collision world";

  left.SetKinematic(false);
  right.SetKinematic(false);
  left.SetVelocity({3.0f, 0.0f, 0.0f});
  Steps(50);
  EXPECT_NEAR(left.transform().position().y, 0.75f, 0.02f) << "it rests on the floor";
  EXPECT_NEAR(right.transform().position().y, 0.75f, 0.02f);
  EXPECT_GT(right.transform().position().x, 1.1f) << "pushed by its neighbour";
  EXPECT_LT(left.transform().position().x, right.transform().position().x - 1.9f);
}

TEST_F(RigidbodyTest, PushesAreQueuedUntilTheStepAndAddToAVelocitySetAfterThem) {
  world.SetGravity(glm::vec3(0.0f));
  Rigidbody& body = Sphere({0.0f, 0.0f, 0.0f});
  body.SetMass(2.0f);
  Steps(1);

  body.AddForce({0.0f, 10.0f, 0.0f}, ForceMode::Impulse);
  body.AddForce({100.0f, 0.0f, 0.0f});  // force mode: 100 N over one step of 0.02 s
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "nothing reaches the body before the step";
  body.SetVelocity({0.0f, -15.0f, 0.0f});
  Steps(1);
  EXPECT_NEAR(body.velocity().x, 100.0f * kStep / 2.0f, 1e-4f);
  EXPECT_NEAR(body.velocity().y, -15.0f + 10.0f / 2.0f, 1e-4f);
  Steps(1);
  EXPECT_NEAR(body.velocity().x, 100.0f * kStep / 2.0f, 1e-4f) << "a force lasts one step";

  // A push through the centre of mass does not turn; off it, it does.
  body.SetVelocity(glm::vec3(0.0f));
  body.AddForceAtPosition({0.0f, 1.0f, 0.0f}, body.worldCenterOfMass(), ForceMode::Impulse);
  Steps(1);
  EXPECT_LT(glm::length(body.angularVelocity()), 1e-5f);
  body.AddForceAtPosition({0.0f, 1.0f, 0.0f}, body.worldCenterOfMass() + glm::vec3(0.5f, 0, 0), ForceMode::Impulse);
  body.SetAngularVelocity(glm::vec3(0.0f));
  Steps(1);
  EXPECT_GT(body.angularVelocity().z, 0.1f) << "lifting the +X side turns about +Z";

  // Spin is capped, here to 3 rad/s, even under a huge torque.
  body.SetAngularDrag(0.0f);
  body.SetMaxAngularVelocity(3.0f);
  body.AddTorque({0.0f, 1e4f, 0.0f});
  Steps(1);
  EXPECT_NEAR(glm::length(body.angularVelocity()), 3.0f, 1e-4f);

  // Kinematic bodies ignore pushes and set motion.
  body.SetKinematic(true);
  body.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
  body.SetVelocity({1.0f, 0.0f, 0.0f});
  Steps(2);
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
}

TEST_F(RigidbodyTest, DragSlowsMotionByItsRatePerSecond) {
  world.SetGravity(glm::vec3(0.0f));
  struct Case {
    float drag, angularDrag;
    float speedAfter1s, spinAfter1s;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 6.0f, 5.0f},
      {1.0f, 0.5f, 6.0f * std::exp(-1.0f), 5.0f * std::exp(-0.5f)},
      {3.0f, 2.0f, 6.0f * std::exp(-3.0f), 5.0f * std::exp(-2.0f)},
  };
  std::vector<Rigidbody*> bodies;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Rigidbody& b = Sphere({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
    b.SetDrag(cases[i].drag);
    b.SetAngularDrag(cases[i].angularDrag);
    bodies.push_back(&b);
  }
  Steps(1);
  for (Rigidbody* b : bodies) {
    b->SetVelocity({6.0f, 0.0f, 0.0f});
    b->SetAngularVelocity({0.0f, 5.0f, 0.0f});
  }
  Steps(50);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].speedAfter1s, 1e-3f);
    EXPECT_NEAR(bodies[i]->angularVelocity().y, cases[i].spinAfter1s, 1e-3f);
  }
}

TEST_F(RigidbodyTest, ASwitchedOffBodyComesBackCleanAtItsTransform) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&, bool)> switchOn;
  };
  const Case cases[] = {
      {"object deactivated", [](Rigidbody& b, bool on) { b.gameObject().SetActive(on); }},
      {"parent deactivated", [](Rigidbody& b, bool on) { b.gameObject().parent()->SetActive(on); }},
      {"component disabled", [](Rigidbody& b, bool on) { b.SetEnabled(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& ring = scene().CreateObject("ring");
    GameObject& part = ring.AddChild("part");
    part.transform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    auto& body = part.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    const std::size_t before = world.bodyCount();
    Steps(2);
    body.SetKinematic(false);
    Steps(20);
    body.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    body.AddTorque({0.0f, 0.0f, 50.0f}, ForceMode::Impulse);
    ASSERT_LT(body.velocity().y, -1.0f);

    c.switchOn(body, false);
    EXPECT_FALSE(body.isSimulated());
    EXPECT_EQ(world.bodyCount(), before - 1);
    // What a pooled segment does while off: back to its place, kinematic again.
    part.transform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    part.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    body.SetKinematic(true);
    Steps(3);

    c.switchOn(body, true);
    EXPECT_TRUE(body.isSimulated());
    EXPECT_EQ(world.bodyCount(), before);
    Steps(5);
    EXPECT_EQ(part.transform().position(), glm::vec3(0.0f, 5.0f, 0.0f)) << "kinematic again";
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f));

    body.SetKinematic(false);
    Steps(1);
    EXPECT_NEAR(part.transform().position().y, 5.0f - kGravity * kStep * kStep, 1e-4f) << "no old motion or pushes";
    EXPECT_EQ(body.angularVelocity(), glm::vec3(0.0f));
    Destroy(&ring);
    engine.RunFrame(1.0 / 60.0);
  }
}

TEST_F(RigidbodyTest, DestroyingABodyTakesItOutOfTheWorld) {
  Rigidbody& a = Sphere({0.0f, 0.0f, 0.0f}, 0.5f, "a");
  Rigidbody& b = Sphere({5.0f, 0.0f, 0.0f}, 0.5f, "b");
  Sphere({10.0f, 0.0f, 0.0f}, 0.5f, "c");
  EXPECT_EQ(world.bodyCount(), 3u);
  Destroy(&a);  // the component alone
  Destroy(&b.gameObject());
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(world.bodyCount(), 1u);
  Steps(3);  // the remaining body still steps with the list compacted around it
  EXPECT_LT(scene().FindObject("c")->transform().position().y, 0.0f);
}

TEST_F(RigidbodyTest, LayersAndMasksDecideWhoTouches) {
  constexpr std::uint32_t kRing = 1u << 1, kPiece = 1u << 2, kOther = 1u << 3;
  Floor(0.5f).SetCollisionFilter(kRing, PhysicsLayer::kAll);
  Rigidbody& lands = Sphere({-2.0f, 3.0f, 0.0f}, 0.5f, "lands");
  lands.SetCollisionFilter(kPiece, kRing | kPiece);
  Rigidbody& passes = Sphere({2.0f, 3.0f, 0.0f}, 0.5f, "passes");
  passes.SetCollisionFilter(kOther, kPiece);  // the floor's layer is not in its mask
  Steps(100);
  EXPECT_NEAR(lands.transform().position().y, 1.0f, 0.02f);
  EXPECT_LT(passes.transform().position().y, -2.0f);

  // Two dynamic bodies thrown at each other, in the air.
  struct Case {
    const char* name;
    std::uint32_t maskA, maskB;
    bool meet;
  };
  const Case cases[] = {
      {"same layer", kPiece, kPiece, true},
      {"one side masks the other out", kPiece, kRing, false},
  };
  world.SetGravity(glm::vec3(0.0f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody& a = Sphere({-2.0f, 20.0f, 0.0f}, 0.5f, "a");
    Rigidbody& b = Sphere({2.0f, 20.0f, 0.0f}, 0.5f, "b");
    a.SetCollisionFilter(kPiece, c.maskA);
    b.SetCollisionFilter(kPiece, c.maskB);
    Steps(1);
    a.SetVelocity({5.0f, 0.0f, 0.0f});
    b.SetVelocity({-5.0f, 0.0f, 0.0f});
    Steps(50);
    const float ax = a.transform().position().x, bx = b.transform().position().x;
    if (c.meet) {
      EXPECT_LT(ax, bx) << "they bounced off each other";
    } else {
      EXPECT_GT(ax, bx) << "they passed through each other";
    }
    Destroy(&a.gameObject());
    Destroy(&b.gameObject());
    engine.RunFrame(1.0 / 60.0);
  }
}

TEST(PhysicsWorldLifetime, BodiesLeaveAWorldThatGoesAndJoinTheNextOnEnable) {
  auto engine = std::make_unique<Engine>();
  auto world = std::make_unique<PhysicsWorld>(*engine);
  EXPECT_EQ(PhysicsWorld::Current(), world.get());
  GameObject& o = engine->activeScene().CreateObject("o");
  o.transform().SetPosition({0.0f, 5.0f, 0.0f});
  auto& body = o.AddComponent<Rigidbody>();
  EXPECT_TRUE(body.isSimulated());

  world.reset();
  EXPECT_EQ(PhysicsWorld::Current(), nullptr);
  EXPECT_FALSE(body.isSimulated());
  for (int i = 0; i < 10; ++i) engine->RunFrame(1.0 / 60.0);
  EXPECT_EQ(o.transform().position().y, 5.0f) << "no world, no motion, no crash";
  body.SetVelocity({1.0f, 0.0f, 0.0f});  // ignored while not simulated
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));

  world = std::make_unique<PhysicsWorld>(*engine);
  EXPECT_FALSE(body.isSimulated()) << "bodies join when they are enabled";
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(world->bodyCount(), 1u);
  for (int i = 0; i < 10; ++i) engine->RunFrame(1.0 / 60.0);
  EXPECT_LT(o.transform().position().y, 5.0f);

  // The engine going first takes its bodies out of the world on the way.
  engine.reset();
  EXPECT_EQ(world->bodyCount(), 0u);
}

}  // namespace
}  // namespace Quillmoor::testing
