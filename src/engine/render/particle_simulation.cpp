// Particle birth, ageing and the camera-facing quads. The generator is the system's own
// (xorshift), so effects never disturb the game's shared random sequence.
#include "engine/render/particle_simulation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Quillmoor {

// Advances a bounded pool of particles step by step: ageing and motion come first, then a waiting
// burst, then steady emission. Play only arms the clock and the burst; births happen in Step or
// through a direct Emit. Births share one generator state, so adding or reordering random draws
// changes what a given seed produces. Size and colour are not stored per step but worked out from
// age when the box or the quads need them.
ParticleSimulation::ParticleSimulation(ParticleSettings settings, std::uint32_t seed)
    : rng_(seed ? seed : 0x9e3779b9u) {
  SetSettings(std::move(settings));
}

void ParticleSimulation::SetSettings(ParticleSettings settings) {
  settings_ = std::move(settings);
  // A negative capacity would become a huge number in the size_t casts here and in Emit.
  settings_.capacity = std::max(0, settings_.capacity);
  particles_.clear();
  particles_.reserve(static_cast<std::size_t>(settings_.capacity));
  // New settings leave the system idle until Play is called.
  emitting_ = false;
}

float ParticleSimulation::NextFloat() {
  // Zero would stay zero through these shifts, which is why the constructor replaces a zero seed.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The upper 24 bits fit a float exactly; the largest result is 16777215/16777216, so 1 is not
  // reached.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

glm::vec3 ParticleSimulation::Direction() {
  const float pi = glm::pi<float>();
  switch (settings_.shape) {
    case EmitShape::Disc: {
      const float a = Range(0.0f, 2.0f * pi);
      return {std::cos(a), 0.0f, std::sin(a)};
    }
    case EmitShape::Cone: {
      const float maxAngle = glm::radians(settings_.coneAngle);
      // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap instead
      // of crowding them at the axis.
      const float cosT = Range(std::cos(maxAngle), 1.0f);
      const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
      const float a = Range(0.0f, 2.0f * pi);
      return {sinT * std::cos(a), cosT, sinT * std::sin(a)};
    }
    case EmitShape::Hemisphere:
    case EmitShape::Sphere: {
      const float y = settings_.shape == EmitShape::Sphere ? Range(-1.0f, 1.0f) : Range(0.0f, 1.0f);
      // An even height gives equal area on a sphere; max stops rounding from handing sqrt a
      // negative number.
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      const float a = Range(0.0f, 2.0f * pi);
      return {r * std::cos(a), y, r * std::sin(a)};
    }
  }
  return {0.0f, 1.0f, 0.0f};
}

void ParticleSimulation::Play() {
  time_ = 0.0f;
  emitDebt_ = 0.0f;
  emitting_ = true;
  pendingBurst_ = true;
}

void ParticleSimulation::Stop() { emitting_ = false; }

void ParticleSimulation::Clear() {
  particles_.clear();
  emitting_ = false;
  pendingBurst_ = false;
}

void ParticleSimulation::Emit(int count, const glm::vec3& origin) {
  const auto& s = settings_;
  for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(s.capacity); ++i) {
    Particle p;
    const glm::vec3 dir = Direction();
    p.position = origin + dir * s.shapeRadius;
    p.velocity = dir * Range(s.speedMin, s.speedMax);
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-4f, Range(s.lifetimeMin, s.lifetimeMax));
    p.startSize = Range(s.sizeMin, s.sizeMax);
    if (!s.palette.empty()) {
      // With three colours a draw of 0.5 gives 1.5, cut to index 1; min holds the index inside the
      // list.
      const auto k = std::min(s.palette.size() - 1, static_cast<std::size_t>(NextFloat() * s.palette.size()));
      p.startColor = s.palette[k];
    } else {
      p.startColor = glm::mix(s.colorA, s.colorB, NextFloat());
    }
    p.rotation = Range(0.0f, 360.0f);
    p.spin = Range(s.spinMin, s.spinMax) * (NextFloat() < 0.5f ? -1.0f : 1.0f);
    particles_.push_back(p);
  }
}

void ParticleSimulation::Step(float dt, const glm::vec3& origin) {
  if (dt < 0.0f) dt = 0.0f;
  // Age and move; dead particles are swapped out (order does not matter for drawing).
  const float dragFactor = std::max(0.0f, 1.0f - settings_.drag * dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put so that the particle moved into this place is also aged in this step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity changes before position, so the move uses the new speed. Drag 2 with dt 0.1 keeps
    // 0.8 of it.
    p.velocity = p.velocity * dragFactor + settings_.gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  // Births come after the ageing loop, so new particles begin at age 0, unmoved.
  if (!emitting_) return;
  if (pendingBurst_) {
    pendingBurst_ = false;
    Emit(settings_.burstCount, origin);
  }
  const float end = settings_.duration;
  float active = dt;
  // The last step of a single play counts only the time left: at 0.9 of 1.0 with dt 0.25, active
  // is 0.1.
  if (!settings_.looping && time_ + dt > end) active = std::max(0.0f, end - time_);
  // Fractions carry over: 10 a second at dt 0.25 gives 2.5, so 2 are born and 0.5 waits; the next
  // step has 3.0 and emits 3. Births refused at capacity are not owed later.
  emitDebt_ += settings_.rateOverTime * active;
  const int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n, origin);
  time_ += dt;
  if (time_ >= end) {
    if (settings_.looping) {
      // Keeps the overshoot, 1.1 becoming 0.1 for a duration of 1; the new loop's burst waits for
      // the next Step. The floor avoids fmod by zero.
      time_ = std::fmod(time_, std::max(end, 1e-4f));
      pendingBurst_ = true;
    } else {
      emitting_ = false;
    }
  }
}

float ParticleSimulation::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.startSize * glm::mix(settings_.sizeOverLifeStart, settings_.sizeOverLifeEnd, t);
}

glm::vec4 ParticleSimulation::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.startColor * glm::mix(settings_.colorOverLifeStart, settings_.colorOverLifeEnd, t);
}

Bounds ParticleSimulation::bounds() const {
  if (particles_.empty()) return Bounds{};
  Bounds b{particles_[0].position, particles_[0].position};
  float maxSize = 0.0f;
  for (const Particle& p : particles_) {
    b.Encapsulate(p.position);
    maxSize = std::max(maxSize, SizeOf(p) * std::max(1.0f, settings_.aspect));
  }
  // A rotated quad reaches half its diagonal, at most about 0.707 of its longer side, so 0.75
  // covers it at every angle.
  const glm::vec3 pad(maxSize * 0.75f);
  return Bounds{b.min - pad, b.max + pad};
}

void ParticleSimulation::AppendInstances(const CameraView& view, std::vector<InstanceData>& out) const {
  for (const Particle& p : particles_) {
    const float size = SizeOf(p);
    const float a = glm::radians(p.rotation);
    const float c = std::cos(a), s = std::sin(a);
    // Rolls the camera's axes by the particle's rotation: at 90 degrees the width runs along
    // view.up and the height along -view.right.
    const glm::vec3 right = (view.right * c + view.up * s) * (size * settings_.aspect);
    const glm::vec3 up = (view.up * c - view.right * s) * size;
    const glm::vec3 fwd = -view.forward;
    glm::mat4 m(glm::vec4(right, 0.0f), glm::vec4(up, 0.0f), glm::vec4(fwd, 0.0f), glm::vec4(p.position, 1.0f));
    out.push_back(MakeInstance(m, ColorOf(p)));
  }
}

}  // namespace Quillmoor
