// Procedural content meshes: the shapes the game's data relies on (sizes, origins, budgets)
// and sound geometry (outward winding, unit normals).
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "meshes/ball_meshes.h"
#include "meshes/content_meshes.h"
#include "meshes/effect_meshes.h"
#include "meshes/tower_meshes.h"

namespace Quillmoor {
namespace {

// Every triangle faces the way its vertex normals say and no normal is degenerate.
void ExpectSoundGeometry(const Mesh& m) {
  ASSERT_GT(m.triangleCount(), 0u) << m.name();
  const auto v = m.vertices();
  const auto idx = m.indices();
  for (std::size_t i = 0; i < idx.size(); i += 3) {
    const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 1e-7f) << m.name() << " triangle " << i / 3 << " is degenerate";
    ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << m.name() << " triangle " << i / 3;
  }
  for (const Vertex& x : v) ASSERT_NEAR(glm::length(x.normal), 1.0f, 1e-4f) << m.name();
}

float AngleOf(const glm::vec3& p) {  // positive rotation about +Y turns +X towards -Z
  float a = std::atan2(-p.z, p.x);
  return a < -1e-4f ? a + 6.2831853f : a;
}

TEST(RingSegments, LeanWedgesThatTileTheRingWithGaps) {
  using namespace TowerSize;
  for (int parts : {6, 8, 10, 12, 16}) {
    SCOPED_TRACE(parts);
    const auto mesh = BuildRingSegmentMesh(parts);
    ExpectSoundGeometry(*mesh);
    EXPECT_LE(mesh->triangleCount(), 70u);
    // Centred on the ring's height: top surface at +h/2 (the ball lands there).
    EXPECT_NEAR(mesh->bounds().max.y, kRingHeight / 2, 1e-5f);
    EXPECT_NEAR(mesh->bounds().min.y, -kRingHeight / 2, 1e-5f);
    const float span = 6.2831853f / parts;
    float lo = 10, hi = -10, rMin = 100, rMax = 0;
    for (const Vertex& v : mesh->vertices()) {
      lo = std::min(lo, AngleOf(v.position));
      hi = std::max(hi, AngleOf(v.position));
      const float r = std::hypot(v.position.x, v.position.z);
      rMin = std::min(rMin, r);
      rMax = std::max(rMax, r);
    }
    // Inside its share of the circle, leaving a gap to each neighbour, but not much more.
    EXPECT_GT(lo, 0.0f);
    EXPECT_LT(hi, span);
    EXPECT_LT(span - (hi - lo), 0.15f);
    EXPECT_NEAR(rMin, kRingInnerRadius, 1e-3f);
    EXPECT_NEAR(rMax, kRingOuterRadius, 1e-3f);
  }
}

TEST(TowerMeshes, PolePlatformAndGhostHaveTheOriginsTheSceneNeeds) {
  const auto pole = BuildPoleMesh();
  const auto platform = BuildPlatformMesh();
  const auto ghost = BuildRingGhostMesh();
  for (const Mesh* m : {pole.get(), platform.get(), ghost.get()}) ExpectSoundGeometry(*m);
  // One unit high hanging down from the origin, so scale Y is its length.
  EXPECT_NEAR(pole->bounds().max.y, 0.0f, 1e-6f);
  EXPECT_NEAR(pole->bounds().min.y, -1.0f, 1e-6f);
  // The platform's top surface is its origin (the finish line).
  EXPECT_NEAR(platform->bounds().max.y, 0.0f, 1e-6f);
  EXPECT_NEAR(platform->bounds().max.x, TowerSize::kPlatformRadius, 1e-3f);
  // The ghost is thin and translucent towards its inner edge.
  EXPECT_LT(ghost->bounds().size().y, 0.2f);
  int translucent = 0;
  for (const Vertex& v : ghost->vertices()) translucent += v.color.a < 255;
  EXPECT_GT(translucent, 0);
}

TEST(EffectMeshes, CoinSplashConfettiAndQuad) {
  const auto coin = BuildCoinMesh();
  ExpectSoundGeometry(*coin);
  EXPECT_NEAR(coin->bounds().size().x, 0.84f, 0.02f);
  EXPECT_LT(coin->bounds().size().z, 0.2f);  // upright disc facing the camera
  const auto splash = BuildSplashMarkMesh(3);
  ExpectSoundGeometry(*splash);
  EXPECT_EQ(splash->bounds().size().y, 0.0f);  // flat on the ring
  // A ragged rim: the main blot's rim radii vary.
  float rMin = 10, rMax = 0;
  for (const Vertex& v : splash->vertices()) {
    const float r = std::hypot(v.position.x, v.position.z);
    if (r > 0.01f && r < 0.45f) {
      rMin = std::min(rMin, r);
      rMax = std::max(rMax, r);
    }
  }
  EXPECT_GT(rMax - rMin, 0.08f);
  // Same seed, same blot; another seed, another blot.
  EXPECT_EQ(BuildSplashMarkMesh(3)->bounds(), splash->bounds());
  EXPECT_FALSE(BuildSplashMarkMesh(4)->bounds() == splash->bounds());
  ExpectSoundGeometry(*BuildConfettiMesh());
  const auto quad = BuildParticleQuadMesh();
  EXPECT_EQ(quad->bounds().size(), glm::vec3(1, 1, 0));
}

TEST(BallLooks, SixLooksOfTheSameSizeWithTheirPatterns) {
  std::set<std::size_t> triangleCounts;
  for (int i = 0; i < kBallLookCount; ++i) {
    const BallStyle style{static_cast<BallLook>(i), {1, 0, 0, 1}, {1, 1, 1, 1}};
    SCOPED_TRACE(std::string(BallLookName(style.look)));
    EXPECT_EQ(BallLookFromName(BallLookName(style.look)), style.look);
    const auto mesh = BuildBallMesh(style);
    ExpectSoundGeometry(*mesh);
    EXPECT_NEAR(mesh->bounds().size().y, 2 * kBallRadius, 0.05f);
    EXPECT_NEAR(mesh->bounds().center().y, 0.0f, 1e-3f);
    std::set<std::uint32_t> colours;
    for (const Vertex& v : mesh->vertices()) colours.insert(v.color.r << 16 | v.color.g << 8 | v.color.b);
    const bool patterned = style.look == BallLook::Striped || style.look == BallLook::Dotted ||
                           style.look == BallLook::Ringed || style.look == BallLook::Faceted;
    if (patterned) {
      EXPECT_GE(colours.size(), 2u);
    }
    triangleCounts.insert(mesh->triangleCount());
  }
  EXPECT_GE(triangleCounts.size(), 5u);  // looks differ in shape, not just in name
  EXPECT_FALSE(BallLookFromName("square").has_value());
}

TEST(ContentMeshes, SharedOncePerKind) {
  const ContentMeshes& m = ContentMeshes::Get();
  EXPECT_EQ(&m, &ContentMeshes::Get());
  for (int parts : {6, 8, 10, 12, 16}) EXPECT_TRUE(m.RingSegment(parts));
  EXPECT_EQ(RingMeshIndex(7), -1);
}

}  // namespace
}  // namespace Quillmoor
