// The ball: bounce when released (on deadly segments too), smash when held, death on a deadly
// segment that still counts, immortal mode at the threshold with its countdown and its smashes,
// the counter's decay, the finish and the bounce on the platform, the revive placement, the state
// event, the squash and the selected ball's look.
#include <optional>

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "gameplay/stack_part_controller.h"
#include "gameplay_fixture.h"
#include "progression/character_container.h"
#include "scene/effect_manager.h"
#include "scene/splash_effect_controller.h"

namespace Quillmoor::testing {
namespace {

// Gives the part indices from 0 to parts - 1, so AllOf(8) is 0 to 7. Passed as a block's deadly
// list, it leaves a ring of that size without a safe segment, and no test has to care which one is
// under the ball.
std::vector<StackPartIndex> AllOf(int parts) {
  std::vector<StackPartIndex> all;
  for (int i = 0; i < parts; ++i) all.push_back(static_cast<StackPartIndex>(i));
  return all;
}

// Each test calls Play first, then drives the ball with Press, Release and frames, and reads the
// results from the ball, the game, the recorded views and the effect lists.
class PlayerTest : public GameplayTest {
 protected:
  // Starts play on a still tower and waits until the ball is alive. With `topKind`, builds
  // again until the shuffle has put a block of that kind on top.
  void Play(std::vector<StackConfiguration> blocks, std::optional<StackType> topKind = std::nullopt) {
    // The cap ends the search when the wanted kind never comes up, and the assertion below then
    // reports it. Without topKind the first build is kept.
    for (int attempt = 0; attempt < 50; ++attempt) {
      LoadIngame({Level(1, 100, 120, blocks)});
      Frames(1);
      if (!topKind || Rings()[0]->StackType() == *topKind) break;
    }
    // A fatal gtest assertion returns from the function it stands in without a value, so Play has
    // to stay void.
    ASSERT_TRUE(!topKind || Rings()[0]->StackType() == *topKind);
    ASSERT_TRUE(RunUntil([&] { return ball().PlayerState() == PlayerState::Player_Living; }, 1.0));
  }
  int Standing() {
    int n = 0;
    // Both tests are needed. A smashed ring stays active for about a second while its pieces fly,
    // and once switched off it no longer reports itself as shattered.
    for (StackController* r : Rings()) n += r->gameObject().activeSelf() && !r->IsShattered();
    return n;
  }
  EffectManager& effects() { return *EffectManager::Instance(); }
};

TEST_F(PlayerTest, ReleasedTheBallBouncesOnTheTopRingEvenOverDeadlySegments) {
  Play({Block(StackType::STACK_8_PARTS, 3, 3, AllOf(8))});
  const float top = Rings()[0]->GetTopYAxis();
  // A non-zero target is taken as the sign that the ball has met a ring, so this works only while
  // the ring's top is not at height 0.
  ASSERT_TRUE(RunUntil([&] { return ball().TargetY() != 0.0f; }, 2.0));
  EXPECT_FLOAT_EQ(ball().TargetY(), top);
  // Holds only in the frame of the bounce, since gravity lowers the speed from the next update on.
  // Keep it ahead of any further frames.
  EXPECT_FLOAT_EQ(ball().CurrentJumpVel(), ball().jumpUpVelocity);
  ASSERT_EQ(effects().ListSplashEffect().size(), 1u);
  const SplashEffectController* splash = effects().ListSplashEffect()[0];
  EXPECT_EQ(splash->transform().parent(), &Rings()[0]->transform());
  EXPECT_NEAR(splash->transform().position().y, top, 1e-4f);
  EXPECT_NEAR(splash->transform().position().z, kBallStartZ, 1e-4f);
  // A bounce rises U*U / 2|g| = 5 and keeps going for seconds.
  float highest = -100.0f;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    highest = std::max(highest, ball().BottomY());
  }
  // The height is sampled once a frame, so the peak need not read exactly 5; anything from 4.6 to
  // 5.4 passes.
  EXPECT_NEAR(highest - top, 5.0f, 0.4f);
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Living);
  EXPECT_EQ(Standing(), 3);
}

TEST_F(PlayerTest, HeldTheBallSmashesSafeRingsAndCountsThem) {
  Play({Block(StackType::STACK_8_PARTS, 4, 4)});
  // Ring and height are read before the press, so the checks below compare with the tower as it
  // stood before the smash.
  StackController* first = Rings()[0];
  const float top = first->GetTopYAxis();
  Press();
  // Stops in the first frame that shows the ring shattered. Running on would let the held ball
  // reach the next ring and raise the count past 1.
  ASSERT_TRUE(RunUntil([&] { return first->IsShattered(); }, 2.0));
  EXPECT_FLOAT_EQ(ball().TargetY(), top);
  EXPECT_EQ(ball().StackBreakCount(), 1);
  EXPECT_EQ(views.lastBreak, 1);
  EXPECT_EQ(views.lastTotalBreak, 6);
  EXPECT_LT(ball().CurrentJumpVel(), 0.0f);  // no bounce: it falls on through
}

TEST_F(PlayerTest, HeldOntoADeadlySegmentTheBallDiesAndTheSmashStillCounts) {
  Play({Block(StackType::STACK_8_PARTS, 3, 3, AllOf(8))});
  Press();
  ASSERT_TRUE(RunUntil([&] { return ball().PlayerState() == PlayerState::Player_Died; }, 2.0));
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);  // no ad: straight to game over
  EXPECT_EQ(ball().StackBreakCount(), 1);
  EXPECT_EQ(views.lastBreak, 1);
  EXPECT_EQ(Standing(), 3);  // the deadly ring is not smashed
  EXPECT_FALSE(ball().meshRenderer->enabled());
  EXPECT_EQ(effects().ListPlayerExplodedEffect().size(), 1u);
  const float y = ball().transform().position().y;
  RunFor(0.5);
  // Compared exactly on purpose: a single further step of the fall would change y.
  EXPECT_EQ(ball().transform().position().y, y);  // the update stopped
}

TEST_F(PlayerTest, SixSmashesSwitchImmortalModeOnForItsTimeAndItSmashesDeadlyRingsUncounted) {
  // The safe block has just the six rings the threshold asks for, and it must be on top: with the
  // deadly block first, the held ball would die at its first contact.
  Play({Block(StackType::STACK_8_PARTS, 6, 6), Block(StackType::STACK_6_PARTS, 3, 3, AllOf(6))}, StackType::STACK_8_PARTS);
  Press();
  ASSERT_TRUE(RunUntil([&] { return ball().IsImmortalMode(); }, 3.0));
  const double switchedOn = Time::GameTime();
  // Entering the mode resets the counter, and it is still 0 after the three deadly rings are
  // smashed.
  EXPECT_EQ(ball().StackBreakCount(), 0);
  EXPECT_TRUE(ball().flamesEffects->gameObject().activeSelf());
  EXPECT_TRUE(ball().flamesEffects->isPlaying());
  EXPECT_TRUE(views.lastImmortalWasRed);
  EXPECT_LT(views.lastImmortalValue, 1.0f);
  ASSERT_TRUE(RunUntil([&] { return Standing() == 0; }, 2.0));  // deadly rings too
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Living);
  EXPECT_EQ(ball().StackBreakCount(), 0);
  EXPECT_EQ(effects().ListFadingStack().size() >= 1u, true);
  ASSERT_TRUE(RunUntil([&] { return !ball().IsImmortalMode(); }, 5.0));
  // Start and end are each noticed only at a frame boundary, hence the allowance of two frames
  // around 4 seconds.
  EXPECT_NEAR(Time::GameTime() - switchedOn, 4.0, 2 * kDt);
  EXPECT_FALSE(ball().flamesEffects->gameObject().activeSelf());
}

TEST_F(PlayerTest, ReleasedTheCounterDropsAtOnceAndThenEveryHalfSecond) {
  Play({Block(StackType::STACK_8_PARTS, 6, 6)});
  Press();
  // Three smashes stay below the threshold of six, so immortal mode cannot reset the counter in
  // the middle of the test.
  ASSERT_TRUE(RunUntil([&] { return ball().StackBreakCount() == 3; }, 2.0));
  Release();
  Frames(1);
  EXPECT_EQ(ball().StackBreakCount(), 2);  // the timer starts at 0
  EXPECT_EQ(views.lastBreak, 2);
  const double released = Time::GameTime();
  ASSERT_TRUE(RunUntil([&] { return ball().StackBreakCount() == 1; }, 1.0));
  EXPECT_NEAR(Time::GameTime() - released, 0.5, kDt * 1.01);
  ASSERT_TRUE(RunUntil([&] { return ball().StackBreakCount() == 0; }, 1.0));
  // Measured from the first drop, not from the previous one: 2 at 0 s, 1 at 0.5 s, 0 at 1.0 s. A
  // delay in each interval would add up and show here.
  EXPECT_NEAR(Time::GameTime() - released, 1.0, kDt * 1.01);
  EXPECT_EQ(views.lastBreak, 0);
}

TEST_F(PlayerTest, WithEveryRingSmashedTheBallCompletesAtThePlatformAndBouncesThere) {
  Play({Block(StackType::STACK_8_PARTS, 3, 3)});
  Press();
  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_CompleteLevel; }, 3.0));
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_CompletedLevel);
  const float platform = game().BottomPoleYAxis();
  EXPECT_LE(ball().BottomY() - platform, 0.1f);
  Release();
  float lowest = 100.0f, highest = -100.0f;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    lowest = std::min(lowest, ball().BottomY() - platform);
    highest = std::max(highest, ball().BottomY() - platform);
  }
  // The ball moves in whole frames, so it may dip a little below the platform before it turns; 0.8
  // is the most allowed.
  EXPECT_GT(lowest, -0.8f);  // never through the platform
  EXPECT_GT(highest, 4.0f);  // a full bounce
}

TEST_F(PlayerTest, ARevivePutsTheBallTwoAboveTheRingItDiedOnMovingUpAndVisible) {
  // With an ad ready, a death leads to the revive offer. Without one, the same death goes straight
  // to game over, as in the deadly segment test above.
  LetRewardedAdsFill();
  Play({Block(StackType::STACK_8_PARTS, 3, 3, AllOf(8))});
  Press();
  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Revive; }, 2.0));
  // Let go before the revive, because the ball comes back over the same all-deadly ring and would
  // die on it again if held.
  Release();
  game().SetContinueGame();
  ASSERT_TRUE(RunUntil([&] { return ball().PlayerState() == PlayerState::Player_Living; }, 1.0));
  // Placed in the frame play restarts, before any update moved it.
  EXPECT_NEAR(ball().transform().position().y, Rings()[0]->GetTopYAxis() + 2.0f, 1e-4f);
  EXPECT_GT(ball().CurrentJumpVel(), 0.0f);
  EXPECT_TRUE(ball().meshRenderer->enabled());
  EXPECT_EQ(ball().StackBreakCount(), 0);
}

TEST_F(PlayerTest, ARevivedBallWithNoRingLeftComesBackAboveThePlatform) {
  LetRewardedAdsFill();
  Play({Block(StackType::STACK_8_PARTS, 1, 1)});
  Press();
  ASSERT_TRUE(RunUntil([&] { return Standing() == 0; }, 2.0));
  // Has to happen before the ball lands, since reaching the platform with no ring left completes
  // the level.
  ball().PlayerDied();  // the time ran out in the air
  game().HandlePlayerDied();
  ASSERT_EQ(game().IngameState(), IngameState::Ingame_Revive);
  game().SetContinueGame();
  ASSERT_TRUE(RunUntil([&] { return ball().PlayerState() == PlayerState::Player_Living; }, 1.0));
  EXPECT_NEAR(ball().transform().position().y, game().BottomPoleYAxis() + 2.0f, 1e-4f);
}

TEST_F(PlayerTest, EveryRealStateChangeFiresTheEventOnce) {
  std::vector<PlayerState> fired;
  // Subscribed before Play, so the change to living is recorded as well.
  const EventToken token = PlayerController::PlayerStateChanged.Subscribe([&](PlayerState s) { fired.push_back(s); });
  Play({Block(StackType::STACK_8_PARTS, 3, 3)});
  ball().PlayerDied();
  // The ball is already dead, so this second call must not fire anything.
  ball().PlayerDied();
  // The handler writes to a local vector by reference. Left subscribed, it would write to a
  // destroyed vector at the next state change in a later test.
  PlayerController::PlayerStateChanged.Unsubscribe(token);
  EXPECT_EQ(fired, (std::vector<PlayerState>{PlayerState::Player_Living, PlayerState::Player_Died}));
}

TEST_F(PlayerTest, TheBallWidensRisingAndNarrowsFallingWithinItsBounds) {
  Play({Block(StackType::STACK_8_PARTS, 3, 3)});
  float widest = 0.0f, narrowest = 10.0f;
  for (int i = 0; i < 120; ++i) {
    const float before = ball().transform().localScale().x;
    Frames(1);
    const glm::vec3 s = ball().transform().localScale();
    // The direction is read after the frame and compared with the width from before it. Equality
    // is accepted because the width stands still once it reaches a bound.
    if (ball().CurrentJumpVel() > 0.0f) {
      EXPECT_GE(s.x, before);
    } else {
      EXPECT_LE(s.x, before);
    }
    EXPECT_EQ(s.y, 1.0f);
    EXPECT_EQ(s.z, 1.0f);
    widest = std::max(widest, s.x);
    narrowest = std::min(narrowest, s.x);
  }
  // Exact values show that both bounds are really reached within the 120 frames, not merely
  // respected.
  EXPECT_FLOAT_EQ(widest, 1.25f);
  EXPECT_FLOAT_EQ(narrowest, 0.85f);
}

TEST_F(PlayerTest, TheBallWearsTheSelectedLookAndTheFirstForAnIndexTheListLacks) {
  // One valid index, one past the end and one negative. The choice is stored before the scene
  // loads, so that the new ball is built with it.
  for (int stored : {2, 99, -3}) {
    prefs.SetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, stored);
    LoadIngame({Level(1, 100, 60, {Block(StackType::STACK_8_PARTS, 1, 1)})});
    Frames(1);
    const CharacterContainer& characters = *ServicesManager::Instance()->CharacterContainer();
    // Index 2 must exist for the first case, and the lookup below relies on it too.
    ASSERT_GT(characters.CharacterCount(), 2);
    const int expected = stored == 2 ? 2 : 0;
    const CharacterInforController& look = *characters.CharacterInforControllers()[static_cast<std::size_t>(expected)];
    EXPECT_EQ(ball().meshRenderer->sharedMesh(), look.BallMesh()) << "stored " << stored;
    EXPECT_EQ(ball().meshRenderer->sharedMaterial(), look.Material()) << "stored " << stored;
  }
}

}  // namespace
}  // namespace Quillmoor::testing
