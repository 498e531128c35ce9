// Level generation at the Ingame scene's start: record choice with overlapping ranges, the test
// level, draw bounds, ring heights, the pole formula and the platform below it, the angle series
// per block, per-block materials, the shuffle as a fair permutation, and data that covers nothing.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "gameplay/center_pole_controller.h"
#include "gameplay/stack_part_controller.h"
#include "gameplay_fixture.h"

namespace Quillmoor::testing {
namespace {

// Builds the Ingame scene from hand-made records and reads back what came out: the level chosen,
// ring count and heights, pole scale, angles, materials and block order. Most tests set a saved
// level if they need one, call Build, then look at the rings and the pole. The two tests about
// random draws load the scene again and again and count the outcomes. Block order is shuffled, so
// tests that compare blocks give each a different ring kind and pick its rings by kind.
class LevelGenerationTest : public GameplayTest {
 protected:
  void Build(std::vector<LevelConfiguration> levels, int testingLevel = 0) {
    BuildIngame(std::move(levels), testingLevel);
    Frames(1);  // components start: the level is built
  }
  MeshRenderer& PoleMesh() { return *scene().FindObject("PoleMesh")->GetComponent<MeshRenderer>(); }
  std::vector<StackController*> RingsOfKind(StackType type) {
    std::vector<StackController*> out;
    for (StackController* r : Rings()) {
      if (r->StackType() == type) out.push_back(r);
    }
    return out;
  }
};

// A savedLevel of 0 means the key is not written, and a testingLevel of 0 means no test level is
// set.
struct ChoiceCase {
  int savedLevel;
  int testingLevel;
  int expectedLevel;
  float expectedTime;  // tells the records apart
};

class RecordChoiceTest : public LevelGenerationTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(RecordChoiceTest, TheFirstRecordWhoseRangeHoldsTheLevelIsUsed) {
  const ChoiceCase& c = GetParam();
  if (c.savedLevel > 0) prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, c.savedLevel);
  // The time limits 11, 22 and 33 serve as labels: TotalTimeToComplete() tells which record was
  // taken.
  Build({Level(1, 10, 11, {Block(StackType::STACK_8_PARTS, 1, 1)}), Level(10, 30, 22, {Block(StackType::STACK_8_PARTS, 1, 1)}),
         Level(20, 40, 33, {Block(StackType::STACK_8_PARTS, 1, 1)})},
        c.testingLevel);
  EXPECT_EQ(game().CurrentLevel(), c.expectedLevel);
  EXPECT_FLOAT_EQ(game().TotalTimeToComplete(), c.expectedTime);
}

// Level 30 lies just outside 10 to 30 and inside 20 to 40, hence 33 seconds. A saved 40 is outside
// all three ranges, yet the test level 5 replaces it and gives 11.
INSTANTIATE_TEST_SUITE_P(Cases, RecordChoiceTest,
                         ::testing::Values(ChoiceCase{12, 0, 12, 22.0f}, ChoiceCase{30, 0, 30, 33.0f},
                                           ChoiceCase{9, 0, 9, 11.0f},
                                           ChoiceCase{10, 0, 10, 22.0f},  // maxLevel is excluded
                                           ChoiceCase{0, 0, 1, 11.0f},    // no key: level 1
                                           ChoiceCase{40, 5, 5, 11.0f}));  // the test level wins

// A range of 10 to 12 may draw 10 or 11, and 40 to 41 can only give 40. Equal bounds, as used in
// most other tests, give that very number.
TEST_F(LevelGenerationTest, DrawsExcludeTheUpperBoundUnlessItEqualsTheLowerOne) {
  std::map<int, int> ringCounts, timeLimits;
  for (int i = 0; i < 60; ++i) {
    LevelConfiguration level = Level(1, 100, 0, {Block(StackType::STACK_6_PARTS, 10, 12)});
    level.minTimeToCompleteLevel = 40;
    level.maxTimeToCompleteLevel = 41;
    // Registered anew in each round, with the level captured by value, so the scene builder does
    // not depend on the loop's local variable.
    engine.RegisterScene("Ingame", [level](Scene& s) {
      IngameSceneOptions o;
      o.levels = {level};
      BuildIngameScene(s, o);
    });
    engine.LoadSceneNow("Ingame");
    Frames(1);
    ++ringCounts[game().TotalRings()];
    ++timeLimits[static_cast<int>(game().TotalTimeToComplete())];
  }
  // The size is checked before the lookups, because operator[] on a map would insert a missing
  // key. Two keys, both 10 and 11, rule out a drawn 12.
  EXPECT_EQ(ringCounts.size(), 2u);
  EXPECT_GT(ringCounts[10], 0);
  EXPECT_GT(ringCounts[11], 0);
  EXPECT_EQ(timeLimits[40], 60);
}

TEST_F(LevelGenerationTest, RingsHangFiveBelowThePoleAndOneSpacingApartAcrossBlocks) {
  // The 3 to 4 block draws 3 rings and the other 2, so five rings hang on the pole whichever block
  // comes first.
  Build({Level(1, 100, 30, {Block(StackType::STACK_8_PARTS, 3, 4), Block(StackType::STACK_6_PARTS, 2, 2)})});
  ASSERT_EQ(Rings().size(), 5u);
  std::vector<float> heights;
  for (StackController* r : Rings()) {
    EXPECT_EQ(r->transform().parent(), &scene().FindObject("CenterPole")->transform());
    EXPECT_TRUE(r->gameObject().activeSelf());
    heights.push_back(r->transform().localPosition().y);
  }
  // Ring i hangs at -5 - 2i. The step of 2 is the ring height of 0.5 plus a gap of 1.5, and it
  // stays the same where one block ends and the next begins.
  const std::vector<float> expected = {-5.0f, -7.0f, -9.0f, -11.0f, -13.0f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heights[i], expected[i], 1e-5f) << "ring " << i;
  EXPECT_EQ(RingsOfKind(StackType::STACK_8_PARTS).size(), 3u);  // 3 to 4 draws 3
}

TEST_F(LevelGenerationTest, ThePoleStretchesToTheTowerAndThePlatformSitsJustBelowTheLowestRing) {
  Build({Level(1, 100, 30, {Block(StackType::STACK_8_PARTS, 4, 4), Block(StackType::STACK_10_PARTS, 6, 6)})});
  EXPECT_FLOAT_EQ(pool().GetStackYSize(), 0.5f);
  EXPECT_NEAR(PoleMesh().transform().localScale().y, 24.0f, 1e-4f);  // 0.5 x 10 + 1.5 x 9 + 5.5
  EXPECT_NEAR(game().BottomPoleYAxis(), -24.0f, 1e-4f);
  // Zero is a fitting start for the minimum, since the rings hang below it.
  float lowestBottom = 0.0f;
  for (StackController* r : Rings()) lowestBottom = std::min(lowestBottom, r->GetTopYAxis() - r->GetYSize());
  // Together the two bounds put the platform under the lowest ring but less than one unit away, so
  // it neither cuts into the ring nor leaves a long drop.
  EXPECT_LT(game().BottomPoleYAxis(), lowestBottom);
  EXPECT_GT(game().BottomPoleYAxis(), lowestBottom - 1.0f);
}

TEST_F(LevelGenerationTest, ARecordWithoutBlocksBuildsNoRingAndStillStretchesThePole) {
  // For n rings the length comes to 2n + 4, so 10 rings give 24 and none give 4.
  Build({Level(1, 100, 30, {})});
  EXPECT_TRUE(Rings().empty());
  EXPECT_NEAR(PoleMesh().transform().localScale().y, 4.0f, 1e-5f);  // (2 - 0.5) x -1 + 5.5
}

// Differs from a matching record without blocks: here no record is found, so the pole keeps its
// scale of 1, has no turning phases and the time limit stays 0.
TEST_F(LevelGenerationTest, ALevelNoRecordCoversBuildsNothingAndLeavesThePoleStill) {
  prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, 50);
  Build({Level(5, 10, 30, {Block(StackType::STACK_8_PARTS, 3, 3)})});
  EXPECT_EQ(game().CurrentLevel(), 1) << "no record serves level 1, so nothing is served";
  EXPECT_TRUE(Rings().empty());
  EXPECT_EQ(game().TotalTimeToComplete(), 0.0f);
  EXPECT_EQ(scene().FindObject("CenterPole")->GetComponent<CenterPoleController>()->PhaseCount(), 0);
  EXPECT_FLOAT_EQ(PoleMesh().transform().localScale().y, 1.0f);
}

TEST_F(LevelGenerationTest, ASavedLevelBeyondTheDataPlaysTheHighestLevelServed) {
  prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, 50);
  // A gap at 12 ends what the data can serve, whatever comes after it.
  Build({Level(1, 10, 30, {Block(StackType::STACK_8_PARTS, 3, 3)}), Level(10, 12, 40, {Block(StackType::STACK_6_PARTS, 2, 2)}),
         Level(13, 100, 50, {Block(StackType::STACK_6_PARTS, 2, 2)})});
  EXPECT_EQ(game().CurrentLevel(), 11);
  EXPECT_EQ(Rings().size(), 2u);
  EXPECT_EQ(game().TotalTimeToComplete(), 40.0f);
}

TEST_F(LevelGenerationTest, TheAngleSeriesRestartsInEveryBlock) {
  // The last two numbers of a block are its start angle and the step per ring: 10, 13, 16 for the
  // first and 50, 55 for the second. A series running on across blocks would miss one of the two
  // starts.
  Build({Level(1, 100, 30,
               {Block(StackType::STACK_8_PARTS, 3, 3, {}, 0, 0, 10.0f, 3), Block(StackType::STACK_6_PARTS, 2, 2, {}, 0, 0, 50.0f, 5)})});
  std::vector<float> eight, six;
  for (StackController* r : RingsOfKind(StackType::STACK_8_PARTS)) eight.push_back(r->transform().localEulerAngles().y);
  for (StackController* r : RingsOfKind(StackType::STACK_6_PARTS)) six.push_back(r->transform().localEulerAngles().y);
  ASSERT_EQ(eight.size(), 3u);
  ASSERT_EQ(six.size(), 2u);
  EXPECT_NEAR(eight[0], 10.0f, 1e-3f);
  EXPECT_NEAR(eight[1], 13.0f, 1e-3f);
  EXPECT_NEAR(eight[2], 16.0f, 1e-3f);
  EXPECT_NEAR(six[0], 50.0f, 1e-3f);
  EXPECT_NEAR(six[1], 55.0f, 1e-3f);
}

TEST_F(LevelGenerationTest, EachBlockGetsTwoMaterialsOfItsOwnColoursSharedByItsRings) {
  // Only position 0 is deadly, so part 0 of a ring shows the deadly material and part 1 the normal
  // one.
  StackConfiguration a = Block(StackType::STACK_8_PARTS, 2, 2, {StackPartIndex::STACK_PART_0});
  StackConfiguration b = Block(StackType::STACK_6_PARTS, 2, 2, {StackPartIndex::STACK_PART_0});
  b.normalPartColor = {0.2f, 0.8f, 0.3f, 1.0f};
  Build({Level(1, 100, 30, {a, b})});
  auto materialsOf = [](StackController* r) {
    return std::make_pair(r->stackPartControllers[0]->MeshRenderer()->sharedMaterial(),
                          r->stackPartControllers[1]->MeshRenderer()->sharedMaterial());
  };
  const auto eight = RingsOfKind(StackType::STACK_8_PARTS), six = RingsOfKind(StackType::STACK_6_PARTS);
  const auto [deadly8, normal8] = materialsOf(eight[0]);
  // These compare pointers, not colours: rings of one block must hold the same material object,
  // and equal-looking copies would fail.
  EXPECT_EQ(materialsOf(eight[1]).first, deadly8);  // shared within the block
  EXPECT_EQ(materialsOf(eight[1]).second, normal8);
  EXPECT_NE(materialsOf(six[0]).second, normal8);  // never across blocks
  EXPECT_EQ(deadly8->color(), a.deadlyPartColor);
  EXPECT_EQ(normal8->color(), a.normalPartColor);
  EXPECT_EQ(materialsOf(six[0]).second->color(), b.normalPartColor);
}

TEST_F(LevelGenerationTest, BlocksAreBuiltInAShuffledOrderThatIsAFairPermutation) {
  const LevelConfiguration level = Level(
      1, 100, 30, {Block(StackType::STACK_6_PARTS, 1, 1), Block(StackType::STACK_8_PARTS, 1, 1), Block(StackType::STACK_10_PARTS, 1, 1)});
  // Registered once, as the level does not change between runs; each load below builds the scene
  // afresh and so shuffles again.
  engine.RegisterScene("Ingame", [level](Scene& s) {
    IngameSceneOptions o;
    o.levels = {level};
    BuildIngameScene(s, o);
  });
  std::map<std::vector<int>, int> orders;
  const int runs = 600;
  for (int i = 0; i < runs; ++i) {
    engine.LoadSceneNow("Ingame");
    Frames(1);
    std::vector<int> order;
    for (const StackBlockParams& b : game().ListStackBlockParams()) order.push_back(static_cast<int>(b.StackType));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Sorting removes the order, so this holds only if each of the three kinds occurs exactly
    // once, with no block lost or doubled.
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    ++orders[order];
  }
  // Three blocks have 3 x 2 x 1 = 6 orders, and every one must turn up before the counts are
  // compared.
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) {
    EXPECT_GT(count, runs / 6 - 40);  // about 100 each; 40 is over four standard deviations
    EXPECT_LT(count, runs / 6 + 40);
  }
}

}  // namespace
}  // namespace Quillmoor::testing
