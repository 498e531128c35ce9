// Home, Loading and Character scene data.
#include "builders/home_scene.h"

#include <glm/gtc/quaternion.hpp>

#include "builders/ring_parts.h"
#include "builders/services_object.h"
#include "builders/view_manager_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "meshes/ball_meshes.h"
#include "meshes/content_meshes.h"
#include "meshes/tower_meshes.h"
#include "progression/character_manager.h"
#include "ui/home_manager.h"
#include "ui/loading_manager.h"

namespace Quillmoor {
namespace {

void AddPersistentObjects(Scene& scene, const ServicesContent* services) {
  if (services) AddServicesObject(scene, *services);
  AddViewManagerObject(scene, ShowsBanner(services));
}

std::shared_ptr<Material> Sky(const glm::vec4& top, const glm::vec4& bottom) {
  auto sky = std::make_shared<Material>(ShaderKind::Background);
  sky->SetColor("_TopColor", top);
  sky->SetColor("_BottomColor", bottom);
  return sky;
}

Camera& AddSkyCamera(Scene& scene, const glm::vec3& position, const glm::vec3& target,
                     const std::shared_ptr<Material>& sky) {
  GameObject& object = scene.CreateObject("Main Camera");
  object.transform().SetPosition(position);
  object.transform().SetRotation(glm::quatLookAtRH(glm::normalize(target - position), {0.0f, 1.0f, 0.0f}));
  Camera& camera = object.AddComponent<Camera>();
  camera.clearMode = ClearMode::Background;
  camera.backgroundMaterial = sky;
  camera.lens.fieldOfView = 60.0f;
  camera.lens.keepWidthOfAspect = 9.0f / 16.0f;  // taller phones see more sky, never a thinner tower
  camera.lens.nearClip = 0.5f;
  camera.lens.farClip = 200.0f;
  return camera;
}

void AddSun(Scene& scene) {
  GameObject& object = scene.CreateObject("Light");
  object.transform().SetRotation(glm::quatLookAtRH(glm::normalize(glm::vec3(-0.45f, -0.8f, -0.4f)), {0, 1, 0}));
  Light& light = object.AddComponent<Light>();
  light.ambient = {0.5f, 0.5f, 0.56f};
  light.intensity = 0.8f;
}

// A still ring of eight segments under `pole`, two of them dark (the deadly look of play).
void AddDecorRing(GameObject& pole, int index, float y, float turn, const std::shared_ptr<Material>& normal,
                  const std::shared_ptr<Material>& deadly) {
  GameObject& ring = pole.AddChild("Ring_" + std::to_string(index));
  ring.transform().SetLocalPosition({0.0f, y, 0.0f});
  ring.transform().SetLocalEulerAngles({0.0f, turn, 0.0f});
  constexpr int kParts = 8;
  for (int i = 0; i < kParts; ++i) {
    GameObject& part = ring.AddChild("Part_" + std::to_string(i));
    part.AddComponent<MeshRenderer>(RingPartMesh(kParts, i), (i == 3 || i == 4) ? deadly : normal);
  }
}

}  // namespace

void BuildHomeScene(Scene& scene, const ServicesContent* services) {
  AddPersistentObjects(scene, services);
  const ContentMeshes& meshes = ContentMeshes::Get();
  const auto sky = Sky({0.6f, 0.8f, 1.0f, 1.0f}, {0.2f, 0.3f, 0.6f, 1.0f});
  AddSun(scene);

  // The pole hangs down from its origin one unit per unit of scale; rings turn with it.
  GameObject& pole = scene.CreateObject("CenterPole");
  pole.transform().SetPosition({0.0f, kHomeRingY + 1.2f, 0.0f});
  GameObject& poleMesh = pole.AddChild("PoleMesh");
  poleMesh.transform().SetLocalScale({1.0f, 40.0f, 1.0f});
  poleMesh.AddComponent<MeshRenderer>(meshes.pole, MakeLitMaterial({1.0f, 0.96f, 0.92f, 1.0f}, 0.3f, 0.2f));
  const auto normal = MakeLitMaterial({0.98f, 0.58f, 0.38f, 1.0f}, 0.45f, 0.3f);
  const auto deadly = MakeLitMaterial({0.13f, 0.13f, 0.22f, 1.0f}, 0.7f, 0.55f);
  for (int i = 0; i < 6; ++i) {
    AddDecorRing(pole, i, -1.2f - 2.0f * static_cast<float>(i), 150.0f + 24.0f * static_cast<float>(i), normal,
                 deadly);
  }

  // The ball: its object moves, its mesh child squashes. Dressed as the selected ball at start.
  GameObject& ball = scene.CreateObject("Character");
  ball.transform().SetPosition({0.0f, -4.0f, kHomeBallZ});
  GameObject& ballMesh = ball.AddChild("CharacterMesh");
  static const std::shared_ptr<Mesh> defaultBall(BuildBallMesh(BallStyle{}));
  auto& renderer = ballMesh.AddComponent<MeshRenderer>(defaultBall, MakeLitMaterial({1.0f, 0.3f, 0.3f, 1.0f}, 0.6f, 0.4f));

  AddSkyCamera(scene, {0.0f, 3.0f, 25.0f}, {0.0f, -7.0f, 0.0f}, sky);

  GameObject& managerObject = scene.CreateObject("HomeManager");
  auto& manager = managerObject.AddComponent<HomeManager>();
  manager.meshFilter = &renderer;
  manager.meshRenderer = &renderer;
  manager.characterTrans = &ball.transform();
  manager.centerPoleTrans = &pole.transform();
}

void BuildLoadingScene(Scene& scene, const ServicesContent* services) {
  AddPersistentObjects(scene, services);
  scene.CreateObject("LoadingManager").AddComponent<LoadingManager>();
}

void BuildCharacterScene(Scene& scene, const ServicesContent* services) {
  AddPersistentObjects(scene, services);
  AddSun(scene);
  // The row runs along world Z through the origin; seen from -X, +Z is to the right of the screen.
  // Close enough that the ball in front is large, far enough that both neighbours show at the sides.
  AddSkyCamera(scene, {-15.5f, 1.0f, 0.0f}, {0.0f, -0.9f, 0.0f}, Sky({0.45f, 0.40f, 0.85f, 1.0f}, {0.12f, 0.12f, 0.35f, 1.0f}));
  auto& carousel = scene.CreateObject("CharacterManager").AddComponent<CharacterManager>();
  // A tighter row with a larger ball in front; the swipe gain follows the spacing, so a finger
  // travels as far per ball as with the roomier defaults (about 400 reference pixels).
  carousel.characterSpace = 4.0f;
  carousel.characterScale = 3.5f;
  carousel.scrollSpeedFactor = 0.1f;
}

}  // namespace Quillmoor
