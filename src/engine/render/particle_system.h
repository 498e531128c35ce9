// ParticleSystem: a CPU particle simulation at its object's position, drawn as camera-facing
// instanced quads in the transparent pass. Stop() lets live particles finish; deactivating
// the object (or disabling the component) clears them at once, so a pooled effect played
// again after reactivation starts from empty.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_simulation.h"

namespace Quillmoor {

class ParticleSystem : public Component {
 public:
  explicit ParticleSystem(ParticleSettings settings = {});
  ~ParticleSystem() override;

  const ParticleSettings& settings() const { return sim_.settings(); }
  // Replaces the settings and clears live particles.
  void SetSettings(ParticleSettings settings) { sim_.SetSettings(std::move(settings)); }

  void Play() { sim_.Play(); }
  void Stop() { sim_.Stop(); }
  void Clear() { sim_.Clear(); }
  // Emits `count` particles now (up to capacity).
  void Emit(int count);
  bool isPlaying() const { return sim_.emitting(); }
  // Playing, or particles still alive.
  bool isAlive() const { return sim_.alive(); }
  std::size_t particleCount() const { return sim_.count(); }
  const ParticleSimulation& simulation() const { return sim_; }

  // Starts playing each time the component becomes enabled and active.
  bool playOnEnable = false;
  // The quad shape (built-in quad unless set) and the material (built-in soft particles).
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  std::uint8_t layer = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  ParticleSimulation sim_;
  std::size_t slot_ = static_cast<std::size_t>(-1);
};

}  // namespace Quillmoor
