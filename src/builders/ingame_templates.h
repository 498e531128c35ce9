// The Ingame scene's templates: one ring per kind (segments with their positions, renderers and
// kinematic bodies), the coin item with its spinning mesh child, the four effects (coin burst,
// explosion, splash mark, ring ghost) and the particle looks shared with the scene (flames,
// confetti). Built once, kept inert outside every scene.
#pragma once

#include <array>
#include <memory>

#include "engine/core/prefab.h"
#include "engine/render/particle_simulation.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor {

// Physics of a thrown segment (docs/physics-tuning.md): the same mass for every kind so all
// pieces fly alike, light enough that the weakest throw still starts upward, damped so that all
// are out of view well within the second before their ring switches off. Light pieces leave the
// view sooner, and pieces in view are what a fast descent's physics pays for.
namespace SegmentPhysics {
inline constexpr float kMass = 0.75f;
inline constexpr float kDrag = 0.5f;
inline constexpr float kAngularDrag = 0.05f;
inline constexpr float kMaxSpin = 7.0f;
// The Ingame scene's gravity: pieces thrown up fall back and out of view within the second.
inline constexpr float kGravity = -30.0f;
}  // namespace SegmentPhysics

struct IngameTemplates {
  std::array<std::unique_ptr<Prefab>, kStackTypeCount> rings;  // indexed by StackType
  std::unique_ptr<Prefab> coin;
  std::unique_ptr<Prefab> collectCoinEffect;
  std::unique_ptr<Prefab> playerExplodedEffect;
  std::unique_ptr<Prefab> splashEffect;
  std::unique_ptr<Prefab> fadingStack;

  static const IngameTemplates& Get();
};

ParticleSettings FlamesParticles();
ParticleSettings ConfettiParticles();

}  // namespace Quillmoor
