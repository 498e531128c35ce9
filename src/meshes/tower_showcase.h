// A ready-made tower scene from the content meshes: background, light, camera, pole, rings
// with deadly segments, platform, coins, ball, splash marks and particles. Used for the
// screenshots, the render benchmark and the window demo until the game's scenes take over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "meshes/ball_meshes.h"

namespace Quillmoor {

class Scene;
class GameObject;
class Camera;
class ParticleSystem;

struct TowerPalette {
  std::string name;
  glm::vec4 backgroundTop, backgroundBottom;
  glm::vec4 normalPart, deadlyPart, pole, platform;
  BallStyle ball;
};

// "sunset", "lagoon", "midnight".
const std::vector<TowerPalette>& ShowcasePalettes();

struct TowerShowcaseOptions {
  TowerPalette palette = ShowcasePalettes()[0];
  int rings = 30;
  int partsPerRing = 0;        // 0: kinds change every few rings (6, 8, 10, 12, 16)
  int ringsPerBlock = 5;       // rings that share one pair of materials
  int deadlyPerRing = 2;       // -1: use totalDeadly instead
  int totalDeadly = 0;         // deadly segments spread over the whole tower
  int coinsEvery = 3;          // one coin on every n-th ring (0: none)
  int splashMarks = 3;         // on the top ring
  int liveParticles = 0;       // a burst that keeps this many particles alive
  float stackSpace = 2.0f;
  float angleStep = 9.0f;      // each ring turned this much further than the one above
  std::uint32_t seed = 1;
  bool animate = false;        // pole turns and the ball bounces (window demo)
};

struct TowerShowcase {
  GameObject* pole = nullptr;
  GameObject* ball = nullptr;
  Camera* camera = nullptr;
  ParticleSystem* particles = nullptr;
  std::vector<GameObject*> rings;
  float topRingY = 0.0f;
};

TowerShowcase BuildTowerShowcase(Scene& scene, const TowerShowcaseOptions& options);

class Engine;
inline constexpr const char* kShowcaseSceneName = "Showcase";
// Registers "Showcase": the 30-ring tower, turning, with a bouncing ball (the window demo).
void RegisterShowcaseScene(Engine& engine, const TowerPalette& palette = ShowcasePalettes()[0]);

}  // namespace Quillmoor
