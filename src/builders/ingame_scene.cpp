// Ingame scene data. The pole's origin is the world origin and it is not scaled, so ring local
// positions are world positions; the pole mesh hangs down from that origin one unit per unit of
// scale, which puts the platform just below the lowest ring.
#include "builders/ingame_scene.h"

#include <glm/gtc/quaternion.hpp>

#include "builders/ingame_templates.h"
#include "builders/services_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "gameplay/autoplay_bot.h"
#include "gameplay/center_pole_controller.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay/service_access.h"
#include "gameplay/thrown_part_culler.h"
#include "gameplay/thrown_part_fader.h"
#include "meshes/ball_meshes.h"
#include "meshes/content_meshes.h"
#include "meshes/tower_meshes.h"
#include "scene/camera_controller.h"
#include "scene/effect_manager.h"
#include "scene/effect_pool_warmer.h"
#include "scene/pool_manager.h"
#include "sound/sound_bank.h"
#include "ui/loading_manager.h"

namespace Quillmoor {
namespace {

const std::shared_ptr<Mesh>& DefaultBallMesh() {
  static const std::shared_ptr<Mesh> mesh(BuildBallMesh(BallStyle{}));
  return mesh;
}

}  // namespace

void BuildIngameScene(Scene& scene, const IngameSceneOptions& options) {
  if (options.services) AddServicesObject(scene, *options.services);
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity({0.0f, SegmentPhysics::kGravity, 0.0f});
  const IngameTemplates& templates = IngameTemplates::Get();
  const ContentMeshes& meshes = ContentMeshes::Get();
  auto background = std::make_shared<Material>(ShaderKind::Background);
  background->SetColor("_TopColor", {0.6f, 0.8f, 1.0f, 1.0f});
  background->SetColor("_BottomColor", {0.2f, 0.3f, 0.6f, 1.0f});

  GameObject& lightObject = scene.CreateObject("Light");
  lightObject.transform().SetRotation(glm::quatLookAtRH(glm::normalize(glm::vec3(-0.45f, -0.8f, -0.4f)), {0, 1, 0}));
  Light& light = lightObject.AddComponent<Light>();
  light.ambient = {0.5f, 0.5f, 0.56f};
  light.intensity = 0.8f;

  // Pole and platform.
  GameObject& poleObject = scene.CreateObject("CenterPole");
  auto& pole = poleObject.AddComponent<CenterPoleController>();
  GameObject& poleMesh = poleObject.AddChild("PoleMesh");
  auto& poleRenderer = poleMesh.AddComponent<MeshRenderer>(meshes.pole, MakeLitMaterial({1.0f, 0.96f, 0.92f, 1.0f}, 0.3f, 0.2f));
  GameObject& platform = poleObject.AddChild("Platform");
  auto& platformRenderer = platform.AddComponent<MeshRenderer>(meshes.platform, MakeLitMaterial({0.98f, 0.58f, 0.38f, 1.0f}, 0.5f, 0.3f));

  // The ball waits 2 above the first ring's top (which is 5 below the pole's origin).
  GameObject& ballObject = scene.CreateObject("Ball");
  ballObject.transform().SetPosition({0.0f, -5.0f + TowerSize::kRingHeight * 0.5f + 2.0f + kBallRadius, kBallStartZ});
  auto ballMaterial = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(1.0f));
  ApplyBallFinish(BallStyle{}.look, *ballMaterial);
  auto& ballRenderer = ballObject.AddComponent<MeshRenderer>(DefaultBallMesh(), ballMaterial);
  GameObject& flames = ballObject.AddChild("Flames");
  auto& flameParticles = flames.AddComponent<ParticleSystem>(FlamesParticles());
  auto& ball = ballObject.AddComponent<PlayerController>();
  ball.meshFilter = &ballRenderer;
  ball.meshRenderer = &ballRenderer;
  ball.flamesEffects = &flameParticles;

  // Camera: 8.5 above the ring the ball last hit once it follows (the offset is taken at start,
  // while the ball's target height is still 0).
  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0.0f, 8.5f, 19.5f});
  cameraObject.transform().SetLocalEulerAngles({-25.0f, 0.0f, 0.0f});
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.clearMode = ClearMode::Background;
  camera.backgroundMaterial = background;
  camera.lens.fieldOfView = 60.0f;
  camera.lens.keepWidthOfAspect = 9.0f / 16.0f;  // taller phones see more sky, never a thinner tower
  camera.lens.nearClip = 0.5f;
  camera.lens.farClip = 200.0f;
  auto& follow = cameraObject.AddComponent<CameraController>();
  // A smash run falls at 40 a second: a quicker spring trails it by 6 instead of 10.
  follow.smoothTime = 0.15f;
  // A death shakes harder and longer than a break's punch.
  follow.shakeAmount = 0.6f;
  follow.shakeDuration = 0.75f;
  follow.punchDepth = 0.22f;
  ball.cameraController = &follow;
  // After the follow: thrown pieces that can no longer be seen leave physics.
  cameraObject.AddComponent<ThrownPartCuller>().viewCamera = &camera;
  // ... and those still in flight fade, and never hide the ball.
  cameraObject.AddComponent<ThrownPartFader>().viewCamera = &camera;

  // Confetti rides with the camera, which stands still once the level is complete.
  GameObject& confetti = cameraObject.AddChild("Confetti");
  std::vector<ParticleSystem*> confettiEffects;
  for (float side : {-1.0f, 1.0f}) {
    GameObject& emitter = confetti.AddChild(side < 0 ? "ConfettiLeft" : "ConfettiRight");
    emitter.transform().SetLocalPosition({side * 5.0f, -7.0f, -12.0f});
    emitter.transform().SetLocalEulerAngles({0.0f, 0.0f, side * 20.0f});
    confettiEffects.push_back(&emitter.AddComponent<ParticleSystem>(ConfettiParticles()));
  }

  GameObject& poolObject = scene.CreateObject("PoolManager");
  auto& pool = poolObject.AddComponent<PoolManager>();
  pool.coinControllerTemplate = templates.coin.get();
  for (const auto& ring : templates.rings) pool.stackControllerTemplates.push_back(ring.get());

  GameObject& effectObject = scene.CreateObject("EffectManager");
  auto& effects = effectObject.AddComponent<EffectManager>();
  effects.collectCoinItemEffectTemplate = templates.collectCoinEffect.get();
  effects.playerExplodedEffectTemplate = templates.playerExplodedEffect.get();
  effects.splashEffectControllerTemplate = templates.splashEffect.get();
  effects.fadeStackControllerTemplate = templates.fadingStack.get();

  GameObject& gameObject = scene.CreateObject("IngameManager");
  auto& game = gameObject.AddComponent<IngameManager>();
  game.testingLevel = options.testingLevel;
  game.listLevelConfiguration = options.levels;
  game.centerPoleController = &pole;
  game.normalPartMaterial = MakeLitMaterial(glm::vec4(1.0f), 0.45f, 0.3f);
  game.deadlyPartMaterial = MakeLitMaterial(glm::vec4(1.0f), 0.7f, 0.55f);
  game.backgroundMaterial = background;
  game.centerPoleMesh = &poleRenderer;
  game.bottomPoleMesh = &platformRenderer;
  game.confettiEffectsTrans = &confetti.transform();
  game.confettiEffects = confettiEffects;

  // After the in-game controller, so it starts on the built level.
  scene.CreateObject("EffectPoolWarmer").AddComponent<EffectPoolWarmer>();
  scene.CreateObject("ViewsAheadBaker").AddComponent<ViewsAheadBaker>();

  if (options.autoplay) scene.CreateObject("Autoplay").AddComponent<AutoplayBot>().findOnScreen = options.autoplayFinder;
}

void RegisterIngameScene(Engine& engine, IngameSceneOptions options) {
  if (options.services && options.services->sounds) {
    const SoundBank* bank = options.services->sounds;
    SetMusicLookup([bank](MusicClipRef ref) { return ref.loop < bank->MusicCount() ? bank->RequestMusic(ref.loop) : nullptr; });
    SetMusicPreparer([bank](MusicClipRef ref) { return ref.loop < bank->MusicCount() && bank->PrefetchMusic(ref.loop); });
  }
  engine.RegisterScene(kIngameSceneName, [options = std::move(options)](Scene& scene) { BuildIngameScene(scene, options); });
}

}  // namespace Quillmoor
