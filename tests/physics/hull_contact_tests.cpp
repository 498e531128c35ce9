// Convex hulls between bodies: bodies of equal hulls share one shape for as long as any of them
// lives, and the cheap separation tests in front of Bullet's contact search never let two
// tumbling wedges pass through each other.
#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "physics_fixture.h"
#include "throw_rig.h"

namespace Quillmoor::testing {
namespace {

using HullContactTest = PhysicsTest;

Rigidbody& Wedge(Scene& scene, const std::vector<glm::vec3>& points, const glm::vec3& at, const glm::quat& turn) {
  GameObject& o = scene.CreateObject("wedge");
  o.transform().SetPosition(at);
  o.transform().SetRotation(turn);
  auto& body = o.AddComponent<Rigidbody>();
  body.SetConvexHull(points);
  return body;
}

TEST_F(HullContactTest, BodiesOfEqualHullsShareOneShapeThatOutlivesTheFirst) {
  const std::vector<glm::vec3> wedge = WedgePoints(1.8f, 6.8f, 0.0f, 45.0f, 0.5f, 1);
  const std::vector<glm::vec3> other = WedgePoints(1.8f, 6.8f, 45.0f, 90.0f, 0.5f, 1);
  const std::size_t before = PhysicsWorld::SharedHullCount();
  Floor(0.0f, glm::vec3(0.0f), 40.0f);
  Rigidbody& first = Wedge(scene(), wedge, {-12.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  Rigidbody& second = Wedge(scene(), wedge, {0.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  Rigidbody& third = Wedge(scene(), other, {12.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(PhysicsWorld::SharedHullCount(), before + 2);

  Destroy(&first.gameObject());
  Steps(100);
  EXPECT_EQ(PhysicsWorld::SharedHullCount(), before + 2) << "the second body still holds the shape";
  // The survivor's shape is whole: it lands flat, its centre half its height above the floor.
  EXPECT_NEAR(second.worldCenterOfMass().y, 0.25f, 0.02f);
  EXPECT_NEAR(third.worldCenterOfMass().y, 0.25f, 0.02f);

  Destroy(&second.gameObject());
  Destroy(&third.gameObject());
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(PhysicsWorld::SharedHullCount(), before);
}

// Exact overlap of two posed wedges (8 corners each, from WedgePoints with one arc step), by
// separating axes: their four face directions and the crossings of their four edge directions.
bool WedgesOverlap(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b, float grow) {
  auto directions = [](const std::vector<glm::vec3>& p, std::vector<glm::vec3>& faces, std::vector<glm::vec3>& edges) {
    // Corner order per arc end: inner top, inner bottom, outer top, outer bottom.
    const glm::vec3 up = p[0] - p[1], radial0 = p[2] - p[0], radial1 = p[6] - p[4], chord = p[4] - p[0];
    edges = {up, radial0, radial1, chord};
    faces = {glm::cross(radial0, chord), glm::cross(up, radial0), glm::cross(up, radial1), glm::cross(up, chord)};
  };
  std::vector<glm::vec3> fa, ea, fb, eb;
  directions(a, fa, ea);
  directions(b, fb, eb);
  std::vector<glm::vec3> axes = fa;
  axes.insert(axes.end(), fb.begin(), fb.end());
  for (const glm::vec3& u : ea)
    for (const glm::vec3& v : eb) axes.push_back(glm::cross(u, v));
  for (const glm::vec3& axis : axes) {
    if (glm::dot(axis, axis) < 1e-8f) continue;
    const glm::vec3 n = glm::normalize(axis);
    float loA = 1e9f, hiA = -1e9f, loB = 1e9f, hiB = -1e9f;
    for (const glm::vec3& q : a) loA = std::min(loA, glm::dot(n, q)), hiA = std::max(hiA, glm::dot(n, q));
    for (const glm::vec3& q : b) loB = std::min(loB, glm::dot(n, q)), hiB = std::max(hiB, glm::dot(n, q));
    if (loB > hiA + grow || loA > hiB + grow) return false;
  }
  return true;
}

std::vector<glm::vec3> Posed(const std::vector<glm::vec3>& points, const glm::vec3& at, const glm::quat& turn) {
  std::vector<glm::vec3> out;
  for (const glm::vec3& p : points) out.push_back(at + turn * p);
  return out;
}

// Two wedges fly at each other at many turns and side offsets, faces, edges and corners first.
// Whenever their untouched paths would overlap at some step, the bodies must have met by then:
// a pre-test that took touching hulls for apart would let them pass through each other.
TEST_F(HullContactTest, FlyingWedgesMeetWhereverTheirPathsOverlap) {
  world.SetGravity(glm::vec3(0.0f));
  // A wedge of a 16-part ring, in its ring's space (off its own origin, as the game's are).
  const std::vector<glm::vec3> wedge = WedgePoints(1.8f, 6.8f, 0.0f, 22.5f, 0.5f, 1);
  glm::vec3 centroid(0.0f);
  for (const glm::vec3& p : wedge) centroid += p / static_cast<float>(wedge.size());
  RandomGenerator random;
  random.Seed(11);
  auto unit = [&] { return random.Range(-1.0f, 1.0f); };
  int met = 0;
  for (int c = 0; c < 40; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const glm::quat turnA = glm::normalize(glm::quat(unit(), unit(), unit(), unit()));
    const glm::quat turnB = glm::normalize(glm::quat(unit(), unit(), unit(), unit()));
    const glm::vec3 offset(0.0f, 2.0f * unit(), 2.0f * unit());
    // Object origins placed so the centres of mass start 10 apart on X (plus B's offset).
    const glm::vec3 startA = glm::vec3(-5.0f, 10.0f, 0.0f) - turnA * centroid;
    const glm::vec3 startB = glm::vec3(5.0f, 10.0f, 0.0f) + offset - turnB * centroid;
    Rigidbody& a = Wedge(scene(), wedge, startA, turnA);
    Rigidbody& b = Wedge(scene(), wedge, startB, turnB);
    Steps(1);
    a.SetVelocity({6.0f, 0.0f, 0.0f});
    b.SetVelocity({-6.0f, 0.0f, 0.0f});
    for (int step = 1; step <= 60; ++step) {
      Steps(1);
      const bool touched = a.velocity().x < 5.99f || b.velocity().x > -5.99f;
      if (touched) {
        ++met;
        break;
      }
      // Untouched, both are exactly where their paths put them. A step finds contacts at the
      // poses it starts from, so poses that overlapped then must have met by now (the margin
      // allows for Bullet's rounded edges).
      const float t = kStep * static_cast<float>(step - 1);
      const glm::vec3 moved(6.0f * t, 0.0f, 0.0f);
      ASSERT_FALSE(WedgesOverlap(Posed(wedge, startA + moved, turnA), Posed(wedge, startB - moved, turnB), -0.03f))
          << "step " << step << ": overlapping, yet untouched";
    }
    Destroy(&a.gameObject());
    Destroy(&b.gameObject());
    engine.RunFrame(1.0 / 60.0);
  }
  EXPECT_GT(met, 10) << "the cases must include meetings";
  EXPECT_LT(met, 40) << "and misses";
}

}  // namespace
}  // namespace Quillmoor::testing
