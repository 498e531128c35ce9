// Particle simulation and the ParticleSystem component's play/stop/deactivate rules.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

namespace Quillmoor {
namespace {

// Steps the particle simulation by hand with fixed time steps, then drives the component through
// engine frames, checking mainly how many particles are alive. Burst supplies the common settings:
// room for 32 particles, one lifetime for them all and a 0.2 second duration. The component stays
// empty until Play, and the burst appears with the next frame.
ParticleSettings Burst(int count, float lifetime) {
  ParticleSettings s;
  s.capacity = 32;
  s.burstCount = count;
  s.duration = 0.2f;
  s.lifetimeMin = s.lifetimeMax = lifetime;
  return s;
}

TEST(ParticleSimulation, BurstAndRateStayWithinCapacity) {
  ParticleSettings s = Burst(100, 5.0f);
  s.rateOverTime = 1000.0f;
  s.looping = true;
  ParticleSimulation sim(s);
  sim.Play();
  sim.Step(0.016f, {0, 0, 0});
  EXPECT_EQ(sim.count(), 32u);
  for (int i = 0; i < 100; ++i) sim.Step(0.016f, {0, 0, 0});
  // The 100 further steps last 1.6 seconds, less than the 5 second lifetime, so no slot comes free
  // and the rate finds no room.
  EXPECT_EQ(sim.count(), 32u);
}

TEST(ParticleSimulation, RateEmitsOverTheDurationThenStops) {
  ParticleSettings s;
  s.capacity = 1000;
  s.rateOverTime = 100.0f;
  s.duration = 0.5f;
  s.lifetimeMin = s.lifetimeMax = 10.0f;
  ParticleSimulation sim(s);
  sim.Play();
  for (int i = 0; i < 60; ++i) sim.Step(0.02f, {0, 0, 0});
  // The 60 steps cover 1.2 seconds, but emission lasts 0.5 seconds at 100 per second, which gives
  // 50. Lifetimes of 10 seconds keep them all alive after emission ends.
  EXPECT_NEAR(static_cast<double>(sim.count()), 50.0, 1.0);
  EXPECT_FALSE(sim.emitting());
  EXPECT_TRUE(sim.alive());
}

TEST(ParticleSimulation, SizeColourGravityOverLife) {
  ParticleSettings s = Burst(1, 1.0f);
  s.speedMin = s.speedMax = 0.0f;
  s.sizeMin = s.sizeMax = 2.0f;
  s.sizeOverLifeEnd = 0.0f;
  s.colorA = s.colorB = {1, 0.5f, 0, 1};
  s.gravity = {0, -10, 0};
  ParticleSimulation sim(s);
  sim.Play();
  // A step of zero releases the burst without ageing it, so the five steps below bring the age to
  // 0.5 seconds.
  sim.Step(0.0f, {1, 2, 3});
  ASSERT_EQ(sim.count(), 1u);
  for (int i = 0; i < 5; ++i) sim.Step(0.1f, {1, 2, 3});
  const Particle& p = sim.particles()[0];
  // At half of a 1 second life, size has gone from 2 to 1 and alpha from 1 to 0.5, while green
  // keeps its value. Gravity of -10 over 0.5 seconds gives a velocity of -5.
  EXPECT_NEAR(sim.SizeOf(p), 1.0f, 1e-4f);
  EXPECT_NEAR(sim.ColorOf(p).a, 0.5f, 1e-4f);
  EXPECT_NEAR(sim.ColorOf(p).g, 0.5f, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -5.0f, 1e-4f);
  EXPECT_LT(p.position.y, 2.0f);
  EXPECT_TRUE(sim.bounds().Contains(p.position));
}

TEST(ParticleSimulation, StopLetsLiveParticlesFinish) {
  ParticleSettings s = Burst(10, 0.5f);
  s.rateOverTime = 50.0f;
  s.looping = true;
  ParticleSimulation sim(s);
  sim.Play();
  sim.Step(0.1f, {0, 0, 0});
  const auto alive = sim.count();
  ASSERT_GT(alive, 10u);
  sim.Stop();
  sim.Step(0.1f, {0, 0, 0});
  EXPECT_EQ(sim.count(), alive);  // nothing new, nothing killed early
  // With the step above, 0.6 seconds have passed since Stop, longer than the 0.5 second lifetime.
  for (int i = 0; i < 5; ++i) sim.Step(0.1f, {0, 0, 0});
  EXPECT_EQ(sim.count(), 0u);
  EXPECT_FALSE(sim.alive());
}

TEST(ParticleSystemComponent, DeactivatingHidesAndClearsAndReplayStartsFromEmpty) {
  Engine engine;
  GameObject& obj = engine.activeScene().CreateObject("Burst");
  auto& ps = obj.AddComponent<ParticleSystem>(Burst(8, 3.0f));
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(ps.particleCount(), 0u);
  ps.Play();
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(ps.particleCount(), 8u);
  obj.SetActive(false);
  // No frame runs in between, so SetActive itself has to clear the particles.
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.isAlive());
  obj.SetActive(true);
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(ps.particleCount(), 0u);  // reactivation alone does not play
  ps.Play();
  ps.Emit(0);
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(ps.particleCount(), 8u);  // one burst, nothing left over from before
  // Pooled effect with play-on-enable: each activation plays anew.
  ps.playOnEnable = true;
  obj.SetActive(false);
  obj.SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  // Playing starts inside SetActive, but the burst waits for a frame.
  EXPECT_EQ(ps.particleCount(), 0u);
}

}  // namespace
}  // namespace Quillmoor
