// Registration of the four scenes.
#include "builders/game_scenes.h"

#include "builders/home_scene.h"
#include "builders/ingame_scene.h"
#include "builders/services_object.h"
#include "builders/view_manager_object.h"
#include "engine/core/engine.h"
#include "ui/loading_manager.h"

namespace Quillmoor {

void RegisterGameScenes(Engine& engine, GameScenesOptions options) {
  const ServicesContent* services = options.services;
  IngameSceneOptions ingame;
  ingame.levels = std::move(options.levels);
  ingame.testingLevel = options.testingLevel;
  ingame.autoplay = options.autoplay;
  ingame.autoplayFinder = options.autoplayFinder;
  ingame.services = services;
  // Registers the levels' music from the holder's sound bank.
  RegisterIngameScene(engine, ingame);
  // The holder and the view manager go first, so the HUD exists when play shows it.
  ingame.services = nullptr;
  engine.RegisterScene(kIngameSceneName, [services, ingame = std::move(ingame)](Scene& scene) {
    if (services) AddServicesObject(scene, *services);
    AddViewManagerObject(scene, ShowsBanner(services));
    BuildIngameScene(scene, ingame);
  });
  engine.RegisterScene(kLoadingSceneName, [services](Scene& scene) { BuildLoadingScene(scene, services); });
  engine.RegisterScene(kHomeSceneName, [services](Scene& scene) { BuildHomeScene(scene, services); });
  engine.RegisterScene(kCharacterSceneName, [services](Scene& scene) { BuildCharacterScene(scene, services); });
}

}  // namespace Quillmoor
