// Effects from their pools: reuse of the earliest free object, the 2-second switch-off of
// particle bursts, splash marks that ride on their ring and finish in place once it shatters,
// ring ghosts that start again at scale 1 and opaque white, and copies made ahead of play.
#include <gtest/gtest.h>

#include "builders/ingame_templates.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay_fixture.h"
#include "scene/effect_manager.h"
#include "scene/effect_pool_warmer.h"
#include "scene/fading_stack_controller.h"
#include "scene/splash_effect_controller.h"

namespace Quillmoor::testing {
namespace {

// Adds an EffectManager to the scene, hands it four raw template pointers still owned by the
// shared IngameTemplates, and drives it through its Create calls and the passing of game time. A
// Create call switches a pooled object on, its own timer or fade switches it off, and only then
// can a later call take it again. Objects are never dropped from the lists here, so a pointer kept
// from a list identifies the same object after reuse. The smashed-ring test builds a whole game
// instead and works with the manager from Instance().
class EffectTest : public GameplayTest {
 protected:
  EffectTest() {
    GameObject& object = scene().CreateObject("EffectManager");
    effects_ = &object.AddComponent<EffectManager>();
    const IngameTemplates& t = IngameTemplates::Get();
    effects_->collectCoinItemEffectTemplate = t.collectCoinEffect.get();
    effects_->playerExplodedEffectTemplate = t.playerExplodedEffect.get();
    effects_->splashEffectControllerTemplate = t.splashEffect.get();
    effects_->fadeStackControllerTemplate = t.fadingStack.get();
  }
  EffectManager* effects_;
};

TEST_F(EffectTest, SplashMarksAreReusedEarliestFirstOnceTheirFadeIsOver) {
  GameObject& ring = scene().CreateObject("Ring");
  effects_->CreateSplashEffect({1, 2, 3}, &ring.transform());
  effects_->CreateSplashEffect({1, 2, 3}, &ring.transform());  // the first still fades
  const auto marks = effects_->ListSplashEffect();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NE(marks[0], marks[1]);
  const float alpha = marks[0]->spriteRenderer->color().a;
  EXPECT_GE(alpha, 0.4f);
  EXPECT_LE(alpha, 0.8f);
  EXPECT_EQ(marks[0]->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_GE(marks[0]->FadingTime(), 1.0f);
  EXPECT_LE(marks[0]->FadingTime(), 3.0f);
  // Half a second is inside even the shortest fade of 1 s, so both marks must be paler yet still
  // in use.
  RunFor(0.5);
  EXPECT_LT(marks[0]->spriteRenderer->color().a, alpha);  // fading
  // Together with the 0.5 s above this makes 3.1 s, just past the longest possible fade of 3 s, so
  // both marks are finished whatever fading times they drew.
  RunFor(2.6);
  for (const SplashEffectController* m : marks) {
    EXPECT_FALSE(m->gameObject().activeSelf());
    EXPECT_EQ(m->transform().parent(), nullptr);
  }
  // Both marks are free now, so the choice shows the order: the first one made is taken and the
  // second stays off.
  effects_->CreateSplashEffect({0, 0, 0}, &ring.transform());
  EXPECT_EQ(effects_->ListSplashEffect().size(), 2u);
  EXPECT_TRUE(marks[0]->gameObject().activeSelf());
  EXPECT_FALSE(marks[1]->gameObject().activeSelf());
}

TEST_F(EffectTest, ABurstIsSwitchedOffExactlyTwoSecondsLaterWhateverItsParticlesDo) {
  effects_->CreateCollectCoinItemEffect({0, 1, 0});
  const double started = Time::GameTime();
  ParticleSystem* burst = effects_->ListCollectCoinItemEffect().at(0);
  EXPECT_TRUE(burst->gameObject().activeSelf());
  EXPECT_EQ(burst->transform().position(), glm::vec3(0, 1, 0));
  ASSERT_TRUE(RunUntil([&] { return !burst->gameObject().activeSelf(); }, 3.0));
  // The switch-off can only be seen at a frame's end, hence a tolerance of one frame plus one
  // percent for rounding.
  EXPECT_NEAR(Time::GameTime() - started, 2.0, kDt * 1.01);
  // An explosion whose particles would outlive it goes the same way.
  effects_->CreatePlayerExplodedEffect({0, 0, 0});
  ParticleSystem* explosion = effects_->ListPlayerExplodedEffect().at(0);
  // Looping emission with 10 s lifetimes never runs dry by itself, so only the two-second timer
  // can end this one.
  explosion->SetSettings([] {
    ParticleSettings p;
    p.looping = true;
    p.rateOverTime = 30.0f;
    p.lifetimeMin = p.lifetimeMax = 10.0f;
    return p;
  }());
  explosion->Play();
  // The checks stand at 1.9 s and 2.05 s, one on each side of the two-second limit.
  RunFor(1.9);
  EXPECT_TRUE(explosion->gameObject().activeSelf());
  RunFor(0.15);
  EXPECT_FALSE(explosion->gameObject().activeSelf());
}

TEST_F(EffectTest, ASplashOnASmashedRingFadesOnInPlaceAndReturnsToThePool) {
  AddServices();
  BuildIngame({Level(1, 100, 60, {Block(StackType::STACK_8_PARTS, 2, 2)})}, 0, /*tutorialSeen=*/false);
  Frames(1);
  StackController& ring = *Rings()[0];
  ring.transform().parent()->SetEulerAngles({0.0f, 30.0f, 0.0f});
  EffectManager& effects = *EffectManager::Instance();
  effects.CreateSplashEffect({0.0f, ring.GetTopYAxis(), 4.0f}, &ring.transform());
  SplashEffectController* mark = effects.ListSplashEffect().at(0);
  EXPECT_EQ(mark->transform().parent(), &ring.transform());
  // The mark was placed 4 units from the axis with the parent at 30 degrees. Turning on to 60
  // swings it by 30, so its x becomes about 4 * sin(30) = 2 in size; a mark left behind would keep
  // x at 0.
  ring.transform().parent()->SetEulerAngles({0.0f, 60.0f, 0.0f});  // the mark turns with its ring
  EXPECT_GT(std::abs(mark->transform().position().x), 1.0f);
  const glm::vec3 where = mark->transform().position();
  ring.ShatterAllParts();
  // The mark must leave the ring during the shatter call itself and keep its world position, or it
  // would be switched off along with the ring before its fade is over.
  EXPECT_EQ(mark->transform().parent(), nullptr);
  EXPECT_LT(glm::distance(mark->transform().position(), where), 1e-4f);
  RunFor(1.1);
  EXPECT_FALSE(ring.gameObject().activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !mark->gameObject().activeSelf(); }, 3.0));
}

TEST_F(EffectTest, ARingGhostWidensFivefoldWhileFadingAndStartsAfreshWhenReused) {
  effects_->CreateFadingStackEffect({0, -5, 0});
  FadingStackController* ghost = effects_->ListFadingStack().at(0);
  Material& material = ghost->meshRenderer->material();
  // Half of a 0.3 s fade: the width is 1 + (5 - 1) * 0.5 = 3 and the alpha 0.5, while the height
  // stays at 1. The next 0.2 s carries it past the end.
  RunFor(0.15);
  EXPECT_NEAR(ghost->transform().localScale().x, 3.0f, 0.3f);
  EXPECT_FLOAT_EQ(ghost->transform().localScale().y, 1.0f);
  EXPECT_NEAR(material.color().a, 0.5f, 0.06f);
  RunFor(0.2);
  EXPECT_FALSE(ghost->gameObject().activeSelf());
  EXPECT_EQ(ghost->transform().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(material.color(), glm::vec4(1.0f));
  // Left mid-fade by a test's hand, it still starts from scale 1 and opaque white.
  ghost->transform().SetLocalScale({4.0f, 2.0f, 4.0f});
  material.SetColor({0.2f, 0.3f, 0.4f, 0.1f});
  // Switching the ghost off by hand skips the reset that a finished fade performs, so only a reset
  // at the start of the next use can restore scale and colour.
  ghost->gameObject().SetActive(false);
  effects_->CreateFadingStackEffect({0, -7, 0});
  EXPECT_EQ(effects_->ListFadingStack().size(), 1u);
  EXPECT_EQ(ghost->transform().position(), glm::vec3(0, -7, 0));
  // The fade's first step has run within the call: one frame from white at scale 1.
  EXPECT_EQ(glm::vec3(material.color()), glm::vec3(1.0f));
  // One frame of 1/60 s is about 0.056 of the fade, which leaves alpha near 0.94 and the width
  // near 1.22.
  EXPECT_GT(material.color().a, 0.9f);
  EXPECT_LT(ghost->transform().localScale().x, 1.4f);
  EXPECT_EQ(ghost->transform().localScale().y, 1.0f);
}

// Copies made ahead change where a copy comes from, never when the pool makes one.
TEST_F(EffectTest, CopiesMadeAheadServeOnlyWhereThePoolWouldCopyItsTemplate) {
  EffectManager::Copies copies;
  copies.splashEffects = 2;
  effects_->PrepareCopies(copies);
  EXPECT_TRUE(effects_->ListSplashEffect().empty());
  GameObject& ring = scene().CreateObject("Ring");
  // The ring stands off the origin so that world and local positions differ: a mark whose position
  // was taken as local would end up 5 units too high.
  ring.transform().SetPosition({0.0f, 5.0f, 0.0f});
  for (int i = 0; i < 3; ++i) effects_->CreateSplashEffect({1.0f, 2.0f + static_cast<float>(i), 3.0f}, &ring.transform());
  const auto marks = effects_->ListSplashEffect();
  ASSERT_EQ(marks.size(), 3u) << "a new mark for each bounce while the others fade, the third from the template";
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_TRUE(marks[i]->gameObject().activeSelf());
    EXPECT_EQ(marks[i]->transform().parent(), &ring.transform());
    EXPECT_EQ(marks[i]->transform().position(), glm::vec3(1.0f, 2.0f + static_cast<float>(i), 3.0f));
    EXPECT_EQ(marks[i]->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  RunFor(3.1);
  effects_->CreateSplashEffect({0.0f, 0.0f, 0.0f}, &ring.transform());
  EXPECT_EQ(effects_->ListSplashEffect().size(), 3u);
  EXPECT_TRUE(marks[0]->gameObject().activeSelf()) << "the earliest made is reused first";
}

TEST(EffectPoolWarmerTest, BurstsNeededAreTheCoinsOfTheRichestRunOfRings) {
  struct Case {
    std::vector<int> coins;
    std::size_t window, needed;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 0, 0, 4}, 3, 9},
      {{1, 2, 3, 4, 0, 0, 4}, 1, 4},
      {{1, 2, 3}, 10, 6},  // the whole tower within one burst's life
      {{}, 3, 0},
  };
  // The answer is the largest sum over neighbouring entries. With a window of 3, the first case
  // peaks at 2 + 3 + 4 = 9; a window longer than the list simply sums it all.
  for (const Case& c : cases) EXPECT_EQ(EffectPoolWarmer::BurstsNeeded(c.coins, c.window), c.needed);
}

}  // namespace
}  // namespace Quillmoor::testing
