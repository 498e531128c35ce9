// The selectable balls: unlock keys and colours of created copies, Unlock's purchase, the spin and the
// turn back to rest, and the stored selection.
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "progression/character_container.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "service_test_fixture.h"

namespace Quillmoor::testing {
namespace {

// Creates ball copies through the character container and checks them against the preference
// store, the coin balance and the passing frames. Each test calls AddHolder before the accessors,
// which dereference the services instance unchecked. Creating a copy can itself write to the
// store, so the order of copies and store checks matters. Frames then drives the spin, the turn
// back and the delayed payment, and assertions on either side of it separate immediate effects
// from timed ones.
class CharacterTest : public ServicesTest {
 protected:
  CharacterContainer& Balls() { return *ServicesManager::Instance()->CharacterContainer(); }
  CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
  // The index must be below CharacterCount(): at the count InstantiateCharacter returns null, and
  // the failed expectation does not stop the dereference after it.
  CharacterInforController& Copy(int index) {
    GameObject* object = Balls().InstantiateCharacter(index);
    EXPECT_NE(object, nullptr);
    return *object->GetComponent<CharacterInforController>();
  }
  // Reads the material the copy is drawn with. Material() would not do here, as it is shared with
  // the template and keeps the unlocked colour even on a locked ball.
  static glm::vec4 Colour(const CharacterInforController& ball) { return ball.GetComponent<MeshRenderer>()->drawnMaterial()->color(); }
  float Yaw(const CharacterInforController& ball) { return ball.transform().eulerAngles().y; }
};

TEST_F(CharacterTest, FirstCopiesUnlockFreeBallsAndColourEachByItsState) {
  AddHolder();
  // Fatal, because the lines below index balls 0 and 1.
  ASSERT_GE(Balls().CharacterCount(), 2);
  const CharacterInforController* freeTemplate = Balls().CharacterInforControllers()[0];
  EXPECT_EQ(freeTemplate->CharacterPrice(), 0);
  // Has to run before Copy(0), since creating a copy of a free ball writes this key.
  EXPECT_FALSE(prefs.HasKey(freeTemplate->characterName)) << "the templates themselves never wake";

  CharacterInforController& freeBall = Copy(0);
  CharacterInforController& lockedBall = Copy(1);
  EXPECT_EQ(prefs.GetInt(freeBall.characterName), 1);
  EXPECT_FALSE(prefs.HasUnsavedChanges()) << "saved at once";
  EXPECT_TRUE(freeBall.IsUnlocked());
  EXPECT_FALSE(lockedBall.IsUnlocked());
  EXPECT_EQ(Colour(freeBall), freeBall.unlockedColor);
  EXPECT_EQ(Colour(lockedBall), lockedBall.lockedColor);
  // Only the copies' own materials change; the shared one keeps the ball's colour as it plays.
  EXPECT_EQ(lockedBall.Material()->color(), lockedBall.unlockedColor);
  EXPECT_EQ(lockedBall.Material(), Balls().CharacterInforControllers()[1]->Material());
  EXPECT_EQ(lockedBall.BallMesh(), Balls().CharacterInforControllers()[1]->BallMesh());
}

TEST_F(CharacterTest, UnlockStoresAtOncePlaysAndPaysAfterTheDelayAndCountDown) {
  AddHolder();
  Coins().SetTotalCoins(300);
  // With 300 coins the purchase at 250 fits and leaves 50.
  CharacterInforController& ball = Copy(1);
  ASSERT_EQ(ball.CharacterPrice(), 250) << "the second shipped ball costs 250";
  ball.Unlock();
  EXPECT_EQ(prefs.GetInt(ball.characterName), 1);
  EXPECT_FALSE(prefs.HasUnsavedChanges());
  EXPECT_EQ(OneShots("unlock"), 1);
  EXPECT_EQ(Colour(ball), ball.unlockedColor);
  // Eight frames end inside the 0.15 s delay: the ball is already stored as unlocked while the
  // balance is still untouched.
  Frames(8);  // 0.13 s
  EXPECT_EQ(Coins().TotalCoins(), 300);
  Frames(17);  // 0.42 s: 0.15 s delay plus 0.25 s count-down
  EXPECT_EQ(Coins().TotalCoins(), 50);
  EXPECT_EQ(OneShots("rewarded"), 0);
}

TEST_F(CharacterTest, SpinTurnsAboutTheVerticalAtItsSpeed) {
  AddHolder();
  CharacterInforController& ball = Copy(0);
  ball.RotateThisCharacter(50.0f);
  EXPECT_TRUE(ball.IsRotating());
  Frames(60);
  // One step is 50 / 60 = 0.83 degrees, far above the tolerance, so a missing or doubled step
  // fails.
  EXPECT_NEAR(Yaw(ball), 50.0f + 50.0f / 60.0f, 0.05f);  // one step at once, then one per frame
}

// ResetRotation stops every spin, then blends the angles themselves back to rest at `speed`.
TEST_F(CharacterTest, ResetRotationBlendsBackThroughTheAngles) {
  AddHolder();
  struct Case {
    float yaw;
    float seconds;  // |yaw| / 180
  };
  // From 350 degrees the short way to rest would be 10 degrees forward; the blend instead runs
  // down through all 350, which takes 1.94 s.
  for (const Case c : {Case{90.0f, 0.5f}, Case{350.0f, 350.0f / 180.0f}}) {
    SCOPED_TRACE(c.yaw);
    CharacterInforController& ball = Copy(0);
    ball.transform().SetEulerAngles({0.0f, c.yaw, 0.0f});
    ball.RotateThisCharacter(50.0f);
    ball.ResetRotation(180.0f);
    EXPECT_FALSE(ball.IsRotating());
    // Read after the spin's immediate step, so that step is part of the starting angle.
    float previous = Yaw(ball);
    // Stops short of the end so the angle still falls in each checked frame: 30 - 2 = 28 frames
    // for 90 degrees, 117 - 2 = 115 for 350.
    const int frames = static_cast<int>(std::ceil(c.seconds * 60.0f)) - 2;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      EXPECT_LT(Yaw(ball), previous) << "turning back, never forward through 360";
      previous = Yaw(ball);
    }
    EXPECT_NEAR(Yaw(ball), 3.0f, 3.1f);  // one or two steps of 3 degrees from rest
    Frames(10);
    EXPECT_NEAR(ball.transform().eulerAngles().y, 0.0f, 1e-3f);
  }
}

TEST_F(CharacterTest, ResetRotationAtRestOnlyStopsTheSpin) {
  AddHolder();
  CharacterInforController& ball = Copy(0);
  ball.RotateThisCharacter(50.0f);
  // Starting the spin has already turned the ball by one step, so the angles are put back to make
  // this the at-rest case.
  ball.transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
  ball.ResetRotation(180.0f);
  // A spin left running would turn the ball 25 degrees in this half second.
  Frames(30);
  EXPECT_FALSE(ball.IsRotating());
  EXPECT_NEAR(Yaw(ball), 0.0f, 1e-4f);
}

TEST_F(CharacterTest, MoveByVectorAddsToTheWorldPosition) {
  AddHolder();
  CharacterInforController& ball = Copy(0);
  ball.transform().SetPosition({1.0f, 2.0f, 3.0f});
  ball.MoveByVector({0.0f, 0.0f, -4.0f});
  EXPECT_EQ(ball.transform().position(), glm::vec3(1.0f, 2.0f, -1.0f));
}

TEST_F(CharacterTest, SelectionIsStoredAndSavedAtOnce) {
  AddHolder();
  EXPECT_EQ(Balls().SelectedCharacterIndex(), 0);
  Balls().SetSelectedCharacterIndex(3);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SELECTED_CHARACTER), 3);
  EXPECT_FALSE(prefs.HasUnsavedChanges());
  EXPECT_EQ(Balls().SelectedCharacterIndex(), 3);
  // Valid indices end at CharacterCount() - 1; one past that gives null instead of a ball.
  EXPECT_EQ(Balls().InstantiateCharacter(Balls().CharacterCount()), nullptr);
}

}  // namespace
}  // namespace Quillmoor::testing
