// ParticleSystem: steps its simulation with the frame's scaled time; each system gets its own
// seed so pooled copies do not move in lockstep.
#include "engine/render/particle_system.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/render_registry.h"

namespace Quillmoor {
namespace {
std::uint32_t NextSeed() {
  static std::uint32_t counter = 0x2545f491u;
  counter = counter * 747796405u + 2891336453u;
  return counter | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings)
    : mesh(BuiltinQuadMesh()), material(BuiltinParticleMaterial()), sim_(std::move(settings), NextSeed()) {}

ParticleSystem::~ParticleSystem() { RenderRegistry::Get().particles.Remove(slot_); }

void ParticleSystem::Emit(int count) { sim_.Emit(count, transform().position()); }

void ParticleSystem::OnEnable() {
  RenderRegistry::Get().particles.Add(this, slot_);
  if (playOnEnable) sim_.Play();
}

void ParticleSystem::OnDisable() {
  sim_.Clear();
  RenderRegistry::Get().particles.Remove(slot_);
}

void ParticleSystem::Update() {
  if (sim_.alive()) sim_.Step(Time::DeltaTime(), transform().position());
}

}  // namespace Quillmoor
