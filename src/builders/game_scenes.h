// The game's four scenes, registered with an engine: "Loading", "Home", "Ingame" and "Character".
// Every scene carries the service holder and the view manager, so whichever opens first makes
// them and later copies destroy themselves. The game opens on "Home". Relies on the scene data of
// each scene and the in-game scene's options.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/level_configuration.h"

namespace Quillmoor {

class Engine;
struct ServicesContent;

inline constexpr const char* kFirstGameSceneName = "Home";

struct GameScenesOptions {
  std::vector<LevelConfiguration> levels;  // the level records of play
  // The service holder's data (its sound bank also gives the levels' music). Not owned; it must
  // outlive the engine. Null: the scenes carry no holder (tests that add their own).
  const ServicesContent* services = nullptr;
  int testingLevel = 0;
  bool autoplay = false;  // the in-game bot plays each level
  std::function<std::optional<glm::vec2>(std::string_view)> autoplayFinder;  // and presses on (IngameSceneOptions)
};

void RegisterGameScenes(Engine& engine, GameScenesOptions options);

}  // namespace Quillmoor
