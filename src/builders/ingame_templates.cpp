// The Ingame templates as Prefab build functions: every copy is built by the same function, so
// the components' references inside a copy point into that copy.
#include "builders/ingame_templates.h"

#include <string>

#include "builders/ring_parts.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "meshes/content_meshes.h"
#include "scene/coin_controller.h"
#include "scene/fading_stack_controller.h"
#include "scene/splash_effect_controller.h"

namespace Quillmoor {
namespace {

// Builds the prefabs that play copies: rings, the coin, one-shot effects, the splash mark and the
// ring ghost. Each build function adds components to a bare root, points them at one another by
// raw pointer, and ends by switching the root off, so a copy stays inactive until something
// activates it. Materials are function-local statics and meshes come from shared stores, so copies
// hold them in common and a change to one shows on all its users. IngameTemplates::Get wraps the
// build functions into one set on first use, while the particle functions just return filled
// settings.
std::shared_ptr<Material> Transparent(ShaderKind shader, const glm::vec4& color, bool additive = false) {
  auto m = std::make_shared<Material>(shader, color);
  m->SetTransparent(true);
  m->SetAdditive(additive);
  return m;
}

// Lays out PartCount(kind) segments as children of the root. The loop index ties a segment's name,
// mesh, hull and StackPartIndex together: for 8 parts, Part_2 gets mesh and hull number 2, both
// already turned by 90 degrees.
void BuildRing(GameObject& root, StackType kind) {
  static const auto segmentMaterial = MakeLitMaterial(glm::vec4(1.0f), 0.45f, 0.3f);
  const int parts = PartCount(kind);
  auto& ring = root.AddComponent<StackController>();
  ring.stackType = kind;
  for (int i = 0; i < parts; ++i) {
    GameObject& segment = root.AddChild("Part_" + std::to_string(i));
    // The addresses of this renderer and of the body below are stored in the part controller after
    // further components are added, so AddComponent must return references that stay put.
    auto& renderer = segment.AddComponent<MeshRenderer>(RingPartMesh(parts, i), segmentMaterial);
    auto& body = segment.AddComponent<Rigidbody>();
    body.SetConvexHull(RingPartHull(parts, i));
    body.SetMass(SegmentPhysics::kMass);
    body.SetDrag(SegmentPhysics::kDrag);
    body.SetAngularDrag(SegmentPhysics::kAngularDrag);
    body.SetMaxAngularVelocity(SegmentPhysics::kMaxSpin);
    // Standing segments are kinematic; the physics world only steps those a thrown piece comes
    // near, so a standing tower costs nothing per step.
    body.SetKinematic(true);
    auto& part = segment.AddComponent<StackPartController>();
    part.rigidbody3D = &body;
    part.meshRenderer = &renderer;
    part.stackControllerParent = &ring;
    // An unchecked cast: StackPartIndex must count up from 0 in part order and reach the last
    // index of the largest ring.
    part.stackPartIndex = static_cast<StackPartIndex>(i);
    // Pushed in loop order, so entry i of the list is the part whose stackPartIndex is i.
    ring.stackPartControllers.push_back(&part);
  }
  root.SetActive(false);
}

void BuildCoin(GameObject& root) {
  static const auto gold = MakeLitMaterial({1.0f, 0.78f, 0.2f, 1.0f}, 0.85f, 0.9f);
  auto& coin = root.AddComponent<CoinController>();
  GameObject& mesh = root.AddChild("Mesh");
  // Stands on the segment's top surface (0.25 above the ring's centre) with a little air.
  mesh.transform().SetLocalPosition({0.0f, 0.78f, 0.0f});
  mesh.AddComponent<MeshRenderer>(ContentMeshes::Get().coin, gold);
  // The controller gets the child's transform and not the root's, so moving or turning the mesh
  // leaves the coin's own placement alone.
  coin.meshTrans = &mesh.transform();
  root.SetActive(false);
}

// The burst of 16 fits the capacity of 24, and no particle lives longer than 0.6 seconds.
ParticleSettings CoinBurst() {
  ParticleSettings p;
  p.capacity = 24;
  p.burstCount = 16;
  p.duration = 0.1f;
  p.lifetimeMin = 0.35f;
  p.lifetimeMax = 0.6f;
  p.speedMin = 3.0f;
  p.speedMax = 6.5f;
  p.sizeMin = 0.14f;
  p.sizeMax = 0.3f;
  p.gravity = {0.0f, -9.0f, 0.0f};
  p.drag = 1.5f;
  p.colorA = {1.0f, 0.86f, 0.3f, 1.0f};
  p.colorB = {1.0f, 1.0f, 0.85f, 1.0f};
  p.sizeOverLifeEnd = 0.2f;
  return p;
}

// Keep burstCount within capacity when tuning; here 160 of 180 slots are used. Colours come from a
// four-entry palette, where the coin burst has a colorA and colorB pair.
ParticleSettings Explosion() {
  ParticleSettings p;
  // A death is the biggest burst of play: many more, larger and faster than a coin's or a bounce's.
  p.capacity = 180;
  p.burstCount = 160;
  p.duration = 0.1f;
  p.lifetimeMin = 0.6f;
  p.lifetimeMax = 1.3f;
  p.speedMin = 5.0f;
  p.speedMax = 17.0f;
  p.sizeMin = 0.35f;
  p.sizeMax = 0.9f;
  p.spinMin = -240.0f;
  p.spinMax = 240.0f;
  p.gravity = {0.0f, -12.0f, 0.0f};
  p.drag = 2.0f;
  p.palette = {{1.0f, 0.95f, 0.8f, 1.0f}, {1.0f, 0.62f, 0.2f, 1.0f}, {0.95f, 0.25f, 0.2f, 1.0f}, {0.25f, 0.2f, 0.22f, 1.0f}};
  p.sizeOverLifeEnd = 0.3f;
  return p;
}

// Slow, short puffs thrown over a hemisphere, half to two-thirds see-through at birth at the most
// opaque end 0.7 alpha. Played by the splash prefab's child.
ParticleSettings Dust() {
  ParticleSettings p;
  p.capacity = 12;
  p.burstCount = 8;
  p.duration = 0.1f;
  p.lifetimeMin = 0.3f;
  p.lifetimeMax = 0.5f;
  p.speedMin = 1.0f;
  p.speedMax = 2.5f;
  p.sizeMin = 0.12f;
  p.sizeMax = 0.24f;
  p.shape = EmitShape::Hemisphere;
  p.gravity = {0.0f, -4.0f, 0.0f};
  p.colorA = {1.0f, 1.0f, 1.0f, 0.7f};
  p.colorB = {0.95f, 0.92f, 0.88f, 0.5f};
  p.sizeOverLifeEnd = 0.4f;
  return p;
}

// Shared by the coin burst and the explosion, whose copies differ only in their settings. These
// are taken by value and moved into the system, so each build must be given a fresh set, as the
// lambdas in Get do.
void BuildParticleEffect(GameObject& root, ParticleSettings settings) {
  root.AddComponent<ParticleSystem>(std::move(settings));
  root.SetActive(false);
}

// The mark sits on the root and the dust on a child, since each has its own component to draw it.
// The controller holds pointers to both.
void BuildSplash(GameObject& root) {
  // The splash colour is the sprite's, set to white by the mark itself; the material tints it.
  static const auto splashMaterial = [] {
    // Made inside a lambda because the decal flag needs a call after construction, and the static
    // must be complete before its first use.
    auto m = Transparent(ShaderKind::Unlit, {1.0f, 0.42f, 0.5f, 1.0f});
    m->SetDecal(true);
    return m;
  }();
  auto& splash = root.AddComponent<SplashEffectController>();
  auto& sprite = root.AddComponent<SpriteRenderer>();
  sprite.SetSprite(ContentMeshes::Get().splashMark);
  sprite.SetSharedMaterial(splashMaterial);
  splash.spriteRenderer = &sprite;
  GameObject& dust = root.AddChild("Dust");
  dust.transform().SetLocalPosition({0.0f, 0.05f, 0.0f});
  splash.dustEffect = &dust.AddComponent<ParticleSystem>(Dust());
  root.SetActive(false);
}

// Takes no StackType: one ghost mesh serves the rings of every kind.
void BuildGhost(GameObject& root) {
  static const auto ghostMaterial = Transparent(ShaderKind::Unlit, glm::vec4(1.0f));
  auto& ghost = root.AddComponent<FadingStackController>();
  ghost.meshRenderer = &root.AddComponent<MeshRenderer>(ContentMeshes::Get().ringGhost, ghostMaterial);
  root.SetActive(false);
}

}  // namespace

ParticleSettings FlamesParticles() {
  ParticleSettings p;
  // Left behind in the world as the ball falls: a trail of fire.
  p.capacity = 110;
  p.looping = true;
  p.duration = 1.0f;
  // At 120 particles a second living at most 0.55 seconds, about 66 are alive at once, well inside
  // the capacity of 110. A rate of 200 at the same lifetime would need all 110 slots.
  p.rateOverTime = 120.0f;
  p.lifetimeMin = 0.3f;
  p.lifetimeMax = 0.55f;
  p.speedMin = 0.6f;
  p.speedMax = 1.8f;
  p.sizeMin = 0.35f;
  p.sizeMax = 0.6f;
  // Positive Y, unlike the other effects here: the flames accelerate upward.
  p.gravity = {0.0f, 7.0f, 0.0f};
  p.colorA = {1.0f, 0.85f, 0.3f, 1.0f};
  p.colorB = {1.0f, 0.35f, 0.1f, 1.0f};
  // Alpha ends at 0, so a flame fades out instead of vanishing at full strength.
  p.colorOverLifeEnd = {0.9f, 0.2f, 0.1f, 0.0f};
  p.sizeOverLifeEnd = 0.15f;
  p.shapeRadius = 0.3f;
  return p;
}

ParticleSettings ConfettiParticles() {
  ParticleSettings p;
  p.capacity = 90;
  p.burstCount = 80;
  p.duration = 0.2f;
  p.lifetimeMin = 2.5f;
  p.lifetimeMax = 3.5f;
  p.speedMin = 9.0f;
  p.speedMax = 15.0f;
  p.sizeMin = 0.2f;
  p.sizeMax = 0.32f;
  p.spinMin = -400.0f;
  p.spinMax = 400.0f;
  p.aspect = 1.8f;
  p.gravity = {0.0f, -9.0f, 0.0f};
  p.drag = 0.8f;
  p.shape = EmitShape::Cone;
  p.coneAngle = 28.0f;
  p.palette = {{1.0f, 0.3f, 0.4f, 1.0f}, {1.0f, 0.82f, 0.2f, 1.0f}, {0.3f, 0.85f, 0.5f, 1.0f},
               {0.3f, 0.6f, 1.0f, 1.0f}, {0.85f, 0.45f, 1.0f, 1.0f}};
  // Start and end are both white and differ only in alpha, so no hue of its own is brought in over
  // a piece's life.
  p.colorOverLifeStart = glm::vec4(1.0f);
  p.colorOverLifeEnd = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
  return p;
}

// The set is made on the first call and lives until the program ends, so pointers to its prefabs
// may be kept.
const IngameTemplates& IngameTemplates::Get() {
  static const IngameTemplates templates = [] {
    IngameTemplates t;
    // Casting k relies on the StackType values running from 0 to kStackTypeCount - 1 without gaps;
    // the same number is the slot in rings. The lambda copies kind because the loop variable is
    // gone by the time a later copy is built.
    for (int k = 0; k < kStackTypeCount; ++k) {
      const auto kind = static_cast<StackType>(k);
      t.rings[static_cast<std::size_t>(k)] = std::make_unique<Prefab>(
          "Ring_" + std::to_string(PartCount(kind)), [kind](GameObject& root) { BuildRing(root, kind); });
    }
    t.coin = std::make_unique<Prefab>("Coin", BuildCoin);
    t.collectCoinEffect = std::make_unique<Prefab>("CoinBurst", [](GameObject& r) { BuildParticleEffect(r, CoinBurst()); });
    t.playerExplodedEffect = std::make_unique<Prefab>("Explosion", [](GameObject& r) { BuildParticleEffect(r, Explosion()); });
    t.splashEffect = std::make_unique<Prefab>("Splash", BuildSplash);
    t.fadingStack = std::make_unique<Prefab>("RingGhost", BuildGhost);
    return t;
  }();
  return templates;
}

}  // namespace Quillmoor
