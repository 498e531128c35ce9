// The Ingame scene's data: camera, light, background, pole with platform, ball with flames,
// pools, effects, confetti and the in-game controller with the level records. Registered with an
// engine under "Ingame"; the level records come from data/levels.json (designer_data/level_data.h).
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/level_configuration.h"

namespace Quillmoor {

class Engine;
class Scene;
struct ServicesContent;

inline constexpr const char* kIngameSceneName = "Ingame";

struct IngameSceneOptions {
  std::vector<LevelConfiguration> levels;
  int testingLevel = 0;
  // Adds the autoplay bot: the level plays itself through pointer input.
  bool autoplay = false;
  // Set: the bot also presses on from the end screen (and closes ads) through the buttons this
  // finds on the screen by name, so a session goes on level after level (windowed and browser runs).
  std::function<std::optional<glm::vec2>(std::string_view)> autoplayFinder;
  // The service holder's data, so that the scene also runs as the first scene of the app (a
  // holder that already exists keeps its place and the scene's copy goes). Its sound bank also
  // supplies the levels' music. Not owned; must outlive the engine.
  const ServicesContent* services = nullptr;
};

// Registers the scene builder; every load of "Ingame" builds a fresh scene from these options.
void RegisterIngameScene(Engine& engine, IngameSceneOptions options);
void BuildIngameScene(Scene& scene, const IngameSceneOptions& options);

// Where the ball waits before play starts (2 above the first ring's top).
inline constexpr float kBallStartZ = 4.3f;

}  // namespace Quillmoor
