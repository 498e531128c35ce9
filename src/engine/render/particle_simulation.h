// CPU particle simulation with a fixed-capacity buffer: bursts and a steady rate, random
// lifetime/speed/size/colour at birth, size and colour over life, gravity and drag.
// Independent of scenes and GL; ParticleSystem (the component) drives one of these.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/bounds.h"
#include "engine/render/render_types.h"

namespace Quillmoor {

enum class EmitShape : std::uint8_t {
  Sphere,      // any direction
  Hemisphere,  // upward half (+Y)
  Cone,        // around +Y within coneAngle degrees
  Disc,        // outward in the XZ plane (a ring of dust)
};

struct ParticleSettings {
  int capacity = 64;          // hard upper limit of live particles; never grows
  float duration = 1.0f;      // seconds of emission per play
  bool looping = false;       // emission restarts after each duration
  float rateOverTime = 0.0f;  // particles per second while emitting
  int burstCount = 0;         // emitted at once when play starts (and each loop)
  float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
  float speedMin = 1.0f, speedMax = 1.0f;
  float sizeMin = 0.2f, sizeMax = 0.2f;
  float spinMin = 0.0f, spinMax = 0.0f;  // degrees a second, turns the quad on screen
  float aspect = 1.0f;                   // quad width over height (confetti strips)
  glm::vec4 colorA{1.0f}, colorB{1.0f};  // birth colour drawn between these...
  std::vector<glm::vec4> palette;        // ...or picked from this list when not empty
  float sizeOverLifeStart = 1.0f, sizeOverLifeEnd = 1.0f;  // multiplies birth size
  glm::vec4 colorOverLifeStart{1.0f};                      // multiplies birth colour
  glm::vec4 colorOverLifeEnd{1.0f, 1.0f, 1.0f, 0.0f};
  glm::vec3 gravity{0.0f};  // world units per second squared
  float drag = 0.0f;        // fraction of velocity lost per second
  EmitShape shape = EmitShape::Sphere;
  float shapeRadius = 0.0f;  // particles are born this far out along their direction
  float coneAngle = 25.0f;
};

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 startColor{1.0f};
  float startSize = 1.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
  float rotation = 0.0f;  // degrees
  float spin = 0.0f;
};

class ParticleSimulation {
 public:
  explicit ParticleSimulation(ParticleSettings settings = {}, std::uint32_t seed = 1);

  // Replaces the settings; live particles are cleared (capacity may change).
  void SetSettings(ParticleSettings settings);
  const ParticleSettings& settings() const { return settings_; }

  // Starts emitting from time 0 (a burst comes first); live particles stay.
  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  // Kills every particle and stops.
  void Clear();
  // Advances `dt` seconds, emitting at `origin` (world space).
  void Step(float dt, const glm::vec3& origin);
  // Emits `count` particles now, up to capacity.
  void Emit(int count, const glm::vec3& origin);

  bool emitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool alive() const { return emitting_ || !particles_.empty(); }
  std::size_t count() const { return particles_.size(); }
  std::span<const Particle> particles() const { return particles_; }

  // Box around live particles, including their size.
  Bounds bounds() const;
  // Camera-facing quads for the live particles, appended to `out` (a unit quad mesh of
  // side 1 centred on the origin in its XY plane is expected).
  void AppendInstances(const CameraView& view, std::vector<InstanceData>& out) const;
  // Size and colour of a particle at its current age.
  float SizeOf(const Particle& p) const;
  glm::vec4 ColorOf(const Particle& p) const;

 private:
  float NextFloat();  // [0, 1)
  float Range(float a, float b) { return a + (b - a) * NextFloat(); }
  glm::vec3 Direction();

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  std::uint32_t rng_;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
  bool emitting_ = false;
  bool pendingBurst_ = false;
};

}  // namespace Quillmoor
