// Showcase tower. Layout follows the game's: the pole hangs from its origin, the first ring
// sits 5 below it and each further ring stackSpace lower, the platform under the last ring.
#include "meshes/tower_showcase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "meshes/content_meshes.h"
#include "meshes/tower_meshes.h"

namespace Quillmoor {
namespace {

// Assembles a complete demo tower in a scene and, on request, sets it moving.
// RegisterShowcaseScene stores a function that calls BuildTowerShowcase with a palette; the
// builder creates the light, pole, rings, platform, ball, particles and camera in turn, and
// returns plain pointers to them. Rings hang under the pole and segments, coins and splash marks
// under their ring, so turning the pole carries them all, while the ball, its shadow and the
// particles stay put. The two components here are attached last, since the bounce needs the
// particle system and the height of the top ring.
class ShowcaseSpin : public Component {
 public:
  float speed = 40.0f;

 protected:
  void Update() override { transform().Rotate({0.0f, speed * Time::DeltaTime(), 0.0f}); }
};

// Bounces between the top ring and 5 units above it, squashing like the real ball.
class ShowcaseBounce : public Component {
 public:
  // Height of the surface that the ball's lowest point lands on, not of its centre; the builder
  // sets it to the top ring's upper face.
  float floorY = 0.0f;
  // Not owned and may be null, in which case the ball bounces without dust.
  ParticleSystem* dust = nullptr;

 protected:
  void Update() override {
    const float dt = Time::DeltaTime();
    glm::vec3 p = transform().position();
    // Uses the velocity from before this frame's change plus half of 40 x dt squared, which is
    // exact for constant gravity. Updating velocity_ first would count part of the fall twice.
    p.y += velocity_ * dt - 20.0f * dt * dt;
    velocity_ = std::max(velocity_ - 40.0f * dt, -40.0f);
    // The test for downward motion stops a rising ball from being caught again at the floor.
    if (p.y - kBallRadius <= floorY && velocity_ < 0.0f) {
      p.y = floorY + kBallRadius;
      // Launching at 20 against a gravity of 40 gives a peak of 20 x 20 / 80 = 5 units after half
      // a second, so a bounce lasts one second.
      velocity_ = 20.0f;
      if (dust) {
        // The emitter moves to the contact point first so that the burst starts there.
        dust->transform().SetPosition({p.x, floorY, p.z});
        dust->Emit(10);
      }
    }
    transform().SetPosition(p);
    glm::vec3 s = transform().localScale();
    // Only x changes: it widens while rising and narrows while falling. At 2 per second the range
    // of 0.4 is crossed in 0.2 seconds, after which the clamp holds it.
    s.x = std::clamp(s.x + (velocity_ > 0.0f ? 2.0f : -2.0f) * dt, 0.85f, 1.25f);
    transform().SetLocalScale(s);
  }

 private:
  // Starts at rest, so the first move is a drop from where the builder placed the ball.
  float velocity_ = 0.0f;
};

}  // namespace

// The list is built on the first call and lives until the program ends, so references to it stay
// valid. Entry 0 is the default palette in the header, so the list must not be empty and its order
// matters. Values are matched to TowerPalette's fields by position; reordering the colour fields
// there would swap colours without an error.
const std::vector<TowerPalette>& ShowcasePalettes() {
  static const std::vector<TowerPalette> palettes = {
      {"sunset", {1.0f, 0.72f, 0.45f, 1}, {0.62f, 0.27f, 0.52f, 1}, {1.0f, 0.84f, 0.36f, 1}, {0.2f, 0.08f, 0.2f, 1},
       {1.0f, 0.95f, 0.9f, 1}, {0.98f, 0.55f, 0.35f, 1},
       {BallLook::Glossy, {0.95f, 0.18f, 0.32f, 1}, {1, 1, 1, 1}}},
      {"lagoon", {0.55f, 0.9f, 0.98f, 1}, {0.12f, 0.36f, 0.72f, 1}, {0.18f, 0.86f, 0.72f, 1}, {0.96f, 0.22f, 0.3f, 1},
       {0.96f, 0.98f, 1.0f, 1}, {0.3f, 0.55f, 0.95f, 1},
       {BallLook::Striped, {1.0f, 0.82f, 0.15f, 1}, {0.98f, 0.35f, 0.2f, 1}}},
      {"midnight", {0.25f, 0.2f, 0.45f, 1}, {0.04f, 0.05f, 0.14f, 1}, {0.5f, 0.5f, 1.0f, 1}, {1.0f, 0.38f, 0.12f, 1},
       {0.85f, 0.85f, 0.95f, 1}, {0.75f, 0.4f, 0.95f, 1},
       {BallLook::Dotted, {0.35f, 1.0f, 0.55f, 1}, {0.1f, 0.25f, 0.3f, 1}}},
  };
  return palettes;
}

TowerShowcase BuildTowerShowcase(Scene& scene, const TowerShowcaseOptions& o) {
  const ContentMeshes& meshes = ContentMeshes::Get();
  const TowerPalette& pal = o.palette;
  TowerShowcase out;

  auto background = std::make_shared<Material>(ShaderKind::Background);
  background->SetColor("_TopColor", pal.backgroundTop);
  background->SetColor("_BottomColor", pal.backgroundBottom);

  GameObject& lightObj = scene.CreateObject("Light");
  // Turns local -Z onto the given direction, which leads down, to the left and away from the
  // camera. The direction must not be parallel to the up vector.
  lightObj.transform().SetRotation(
      glm::quatLookAtRH(glm::normalize(glm::vec3(-0.45f, -0.8f, -0.4f)), glm::vec3(0, 1, 0)));
  Light& light = lightObj.AddComponent<Light>();
  light.ambient = glm::vec3(0.5f, 0.5f, 0.56f);
  light.intensity = 0.8f;

  GameObject& pole = scene.CreateObject("Pole");
  out.pole = &pole;
  // The stretch goes on a child of its own; on the pole itself it would stretch the rings as well.
  GameObject& poleMesh = pole.AddChild("PoleMesh");
  // Thirty rings have 29 gaps: 5 + 2 x 29 = 63. The max keeps zero rings from shortening the pole
  // below 5.
  const float towerHeight = 5.0f + o.stackSpace * static_cast<float>(std::max(0, o.rings - 1));
  poleMesh.transform().SetLocalScale({1.0f, towerHeight + 0.5f, 1.0f});
  poleMesh.AddComponent<MeshRenderer>(meshes.pole, MakeLitMaterial(pal.pole, 0.3f, 0.2f));

  // Each kind lasts six rings, so the default 30 rings go through the list exactly once, ending
  // with 6 parts.
  const int kinds[] = {12, 10, 8, 16, 6};
  // Unsigned wrap-around is intended here and in next. One sequence feeds deadly segments and
  // coins in ring order, so the same options give the same tower, and an extra draw anywhere
  // changes everything after it.
  std::uint32_t rng = o.seed * 2654435761u + 1u;
  auto next = [&rng](std::uint32_t n) {
    // The low bits of such a generator repeat after short cycles, so they are shifted out before
    // the remainder. n must not be 0.
    rng = rng * 1664525u + 1013904223u;
    return (rng >> 8) % n;
  };
  std::shared_ptr<Material> normal, deadly;
  auto coinMat = MakeLitMaterial({1.0f, 0.78f, 0.2f, 1.0f}, 0.85f, 0.9f);
  int deadlyLeft = o.totalDeadly;
  for (int i = 0; i < o.rings; ++i) {
    // True for ring 0, so both materials exist before the first segment uses them. The max avoids
    // a remainder by zero.
    if (i % std::max(1, o.ringsPerBlock) == 0) {
      // Each block gets its own copies, the way levels make them.
      const float shade = 1.0f - 0.06f * static_cast<float>((i / std::max(1, o.ringsPerBlock)) % 3);
      // The tint cycles through 1.0, 0.94 and 0.88 from block to block; with 5 rings per block,
      // ring 7 is in block 1 and gets 0.94.
      normal = MakeLitMaterial(pal.normalPart * glm::vec4(shade, shade, shade, 1.0f), 0.45f, 0.3f);
      deadly = MakeLitMaterial(pal.deadlyPart, 0.6f, 0.5f);
    }
    const int parts = o.partsPerRing ? o.partsPerRing : kinds[(i / 6) % 5];
    GameObject& ring = pole.AddChild("Ring" + std::to_string(i));
    // Relative to the pole: ring 0 at -5, ring 1 at -7 with the default spacing.
    ring.transform().SetLocalPosition({0.0f, -5.0f - o.stackSpace * static_cast<float>(i), 0.0f});
    ring.transform().SetLocalEulerAngles({0.0f, 14.0f + o.angleStep * static_cast<float>(i), 0.0f});
    out.rings.push_back(&ring);
    std::vector<bool> isDeadly(static_cast<std::size_t>(parts), false);
    if (o.deadlyPerRing >= 0) {
      // The top ring stays safe so the ball has somewhere to land.
      const int n = i == 0 ? 0 : std::min(o.deadlyPerRing, parts - 1);
      // Drawn even when n is 0. Deadly segments then take every second place: with 12 parts, a
      // start of 11 and n = 2 they are 11 and 1. All ring kinds have an even count, so the places
      // repeat after half a turn and no more than half a ring turns deadly.
      const auto start = next(static_cast<std::uint32_t>(parts));
      for (int k = 0; k < n; ++k) isDeadly[(start + static_cast<std::uint32_t>(k) * 2u) % parts] = true;
    } else if (deadlyLeft > 0 && i > 0 && next(static_cast<std::uint32_t>(std::max(1, o.rings / o.totalDeadly))) == 0) {
      // At most one per ring, with a chance of one in rings / totalDeadly: 30 rings and 6 wanted
      // give one in 5. The total is thus an upper limit. The division is reached only while
      // deadlyLeft is positive, which rules out a zero totalDeadly.
      isDeadly[next(static_cast<std::uint32_t>(parts))] = true;
      --deadlyLeft;
    }
    for (int s = 0; s < parts; ++s) {
      GameObject& seg = ring.AddChild("Part" + std::to_string(s));
      seg.transform().SetLocalEulerAngles({0.0f, 360.0f * static_cast<float>(s) / static_cast<float>(parts), 0.0f});
      seg.AddComponent<MeshRenderer>(meshes.RingSegment(parts), isDeadly[static_cast<std::size_t>(s)] ? deadly : normal);
    }
    // With a value of 3 the coins go to rings 1, 4, 7 and so on, so ring 0 has none.
    if (o.coinsEvery > 0 && i % o.coinsEvery == 1) {
      GameObject& coin = ring.AddChild("Coin");
      // Twelve places 30 degrees apart, starting at 15: a draw of 2 gives 75 degrees. The radius
      // comes to 5.4, between the pole and the rim, and the coin's origin sits 0.5 above the
      // ring's top face.
      const float a = glm::radians(360.0f * static_cast<float>(next(12)) / 12.0f + 15.0f);
      coin.transform().SetLocalPosition({6.0f * std::cos(a) * 0.9f, 0.75f, -6.0f * std::sin(a) * 0.9f});
      coin.transform().SetLocalEulerAngles({0.0f, static_cast<float>(next(180)), 0.0f});
      coin.AddComponent<MeshRenderer>(meshes.coin, coinMat);
    }
  }
  // One more spacing below the last ring: -5 - 58 - 2 = -65 for the default tower.
  const float bottomY = -5.0f - o.stackSpace * static_cast<float>(std::max(0, o.rings - 1)) - o.stackSpace;
  GameObject& platform = scene.CreateObject("Platform");
  platform.transform().SetPosition({0.0f, bottomY, 0.0f});
  platform.AddComponent<MeshRenderer>(meshes.platform, MakeLitMaterial(pal.platform, 0.5f, 0.3f));

  // The ring's origin is at mid-height, hence the added half: -4.75. It serves as a world height
  // below, so it relies on the pole standing at the origin.
  out.topRingY = -5.0f + TowerSize::kRingHeight * 0.5f;
  // Midway between the inner radius 1.8 and the outer radius 6.8.
  const float ballZ = 4.3f;
  GameObject& ball = scene.CreateObject("Ball");
  ball.transform().SetPosition({0.0f, out.topRingY + 2.2f, ballZ});
  auto ballMat = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(1.0f));
  ApplyBallFinish(pal.ball.look, *ballMat);
  ball.AddComponent<MeshRenderer>(std::shared_ptr<Mesh>(BuildBallMesh(pal.ball)), ballMat);
  out.ball = &ball;
  // A soft shadow on the top ring under the ball helps read its height.
  if (!out.rings.empty()) {
    // Created in the scene rather than under the ring, so it stays below the ball while the tower
    // turns.
    GameObject& shadow = scene.CreateObject("BallShadow");
    shadow.transform().SetPosition({0.0f, out.topRingY, ballZ});
    shadow.transform().SetLocalScale({1.5f, 1.0f, 1.5f});
    auto shadowMat = std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(0.0f, 0.0f, 0.05f, 0.28f));
    shadowMat->SetTransparent(true);
    shadowMat->SetDecal(true);
    auto& s = shadow.AddComponent<SpriteRenderer>();
    s.SetSprite(meshes.blobShadow);
    s.SetSharedMaterial(shadowMat);
  }

  // Splash marks left by earlier bounces, on the top ring so they turn with it.
  auto splashMat = std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(1.0f));
  splashMat->SetTransparent(true);
  splashMat->SetDecal(true);
  if (!out.rings.empty()) {
    for (int k = 0; k < o.splashMarks; ++k) {
      GameObject& mark = out.rings[0]->AddChild("Splash" + std::to_string(k));
      const float a = glm::radians(90.0f - 14.0f + 40.0f * static_cast<float>(k));
      mark.transform().SetLocalPosition({ballZ * std::cos(a), TowerSize::kRingHeight * 0.5f, -ballZ * std::sin(a)});
      mark.transform().SetLocalEulerAngles({0.0f, 37.0f * static_cast<float>(k), 0.0f});
      auto& sprite = mark.AddComponent<SpriteRenderer>();
      sprite.SetSprite(meshes.splashMark);
      sprite.SetSharedMaterial(splashMat);
      const glm::vec4 c = pal.ball.primary;
      // The marks share a material and differ by sprite colour. Alpha runs 0.8, 0.65, 0.5, 0.35
      // and starts again; without the remainder, mark 6 would get a negative alpha.
      sprite.SetColor({c.r, c.g, c.b, 0.8f - 0.15f * static_cast<float>(k % 4)});
    }
  }

  GameObject& dust = scene.CreateObject("Particles");
  dust.transform().SetPosition({0.0f, out.topRingY + 0.3f, ballZ});
  ParticleSettings ps;
  // Without a steady stream, 64 leaves ample room for the 10 particles of each landing, which live
  // one second at most.
  ps.capacity = std::max(64, o.liveParticles);
  ps.lifetimeMin = 0.6f;
  ps.lifetimeMax = 1.0f;
  ps.speedMin = 1.5f;
  ps.speedMax = 4.0f;
  ps.sizeMin = 0.18f;
  ps.sizeMax = 0.35f;
  ps.shape = EmitShape::Hemisphere;
  ps.gravity = {0.0f, -6.0f, 0.0f};
  ps.colorA = pal.ball.primary;
  ps.colorB = glm::vec4(1.0f);
  ps.sizeOverLifeEnd = 0.3f;
  if (o.liveParticles > 0) {
    // Steady state: rate x lifetime particles alive.
    ps.lifetimeMin = ps.lifetimeMax = 1.0f;
    // With a lifetime of exactly one second the rate equals the number alive: 200 per second keeps
    // 200, just what the capacity allows.
    ps.rateOverTime = static_cast<float>(o.liveParticles);
    ps.looping = true;
  }
  auto& particles = dust.AddComponent<ParticleSystem>(ps);
  if (o.liveParticles > 0) particles.Play();
  out.particles = &particles;

  GameObject& camObj = scene.CreateObject("Camera");
  // Looking down 25 degrees from 8.5 above and 19.5 away, the view meets the pole's axis about 0.6
  // below the top ring's surface.
  camObj.transform().SetPosition({0.0f, out.topRingY + 8.5f, 19.5f});
  camObj.transform().SetLocalEulerAngles({-25.0f, 0.0f, 0.0f});
  Camera& cam = camObj.AddComponent<Camera>();
  cam.clearMode = ClearMode::Background;
  cam.backgroundMaterial = background;
  cam.lens.fieldOfView = 60.0f;
  cam.lens.nearClip = 0.5f;
  cam.lens.farClip = 200.0f;
  // Fog takes the lower background colour so distant rings fade into it. The last of 30 rings is
  // about 70 units away, just short of full fog at 75.
  cam.fogColor = pal.backgroundBottom;
  cam.fogStart = 24.0f;
  cam.fogEnd = 75.0f;
  out.camera = &cam;

  if (o.animate) {
    pole.AddComponent<ShowcaseSpin>();
    auto& bounce = ball.AddComponent<ShowcaseBounce>();
    // Must be set before the first Update; with the default of 0 the ball would bounce above the
    // ring.
    bounce.floorY = out.topRingY;
    bounce.dust = &particles;
  }
  return out;
}

void RegisterShowcaseScene(Engine& engine, const TowerPalette& palette) {
  // The palette is captured by value because the function runs later, when the caller's argument
  // may be gone.
  engine.RegisterScene(kShowcaseSceneName, [palette](Scene& scene) {
    TowerShowcaseOptions o;
    o.palette = palette;
    o.animate = true;
    BuildTowerShowcase(scene, o);
  });
}

}  // namespace Quillmoor
