// Pools of rings and coins: first free in order of creation, kinds kept apart, copies appended
// and never removed, the topmost standing ring (shattered and inactive ones skipped, the first
// created winning ties), and a coin's spin ending on collection and starting anew on reuse.
#include <gtest/gtest.h>

#include "builders/ingame_templates.h"
#include "gameplay_fixture.h"
#include "scene/coin_controller.h"

namespace Quillmoor::testing {
namespace {

// Runs a PoolManager on the shared coin and ring templates and checks which object each request
// returns. Taking one is two steps: a Get call returns an object that is still switched off, and
// it counts as taken only when the caller activates it, so repeated calls without activation
// return the same one. A coin goes back through OnCollected, while a shattered ring stays active
// for a time and is merely passed over by GetClosestStack.
class PoolTest : public GameplayTest {
 protected:
  PoolTest() {
    GameObject& object = scene().CreateObject("PoolManager");
    pool_ = &object.AddComponent<PoolManager>();
    pool_->coinControllerTemplate = IngameTemplates::Get().coin.get();
    for (const auto& ring : IngameTemplates::Get().rings) pool_->stackControllerTemplates.push_back(ring.get());
  }
  // Moves the ring while it is still off and then activates it; without the activation, the next
  // request for the same kind would return this ring again.
  StackController* TakeRing(StackType type, float y) {
    StackController* ring = pool_->GetStackController(type);
    ring->transform().SetPosition({0.0f, y, 0.0f});
    ring->gameObject().SetActive(true);
    return ring;
  }
  PoolManager* pool_;
};

TEST_F(PoolTest, CoinsComeFirstFreeInOrderOfCreationAndNewOnesAreAppended) {
  CoinController* a = pool_->GetCoinController();
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(pool_->GetCoinController(), a);  // not yet taken into use
  a->gameObject().SetActive(true);
  CoinController* b = pool_->GetCoinController();
  EXPECT_NE(b, a);
  b->gameObject().SetActive(true);
  CoinController* c = pool_->GetCoinController();
  c->gameObject().SetActive(true);
  EXPECT_EQ(pool_->ListCoinController(), (std::vector<CoinController*>{a, b, c}));
  // b is released before a, so a pool that queued objects by time of release would return b here.
  // Searching in creation order gives a.
  b->OnCollected();
  a->OnCollected();
  EXPECT_EQ(pool_->GetCoinController(), a);  // the earliest free, not the latest freed
  EXPECT_EQ(pool_->ListCoinController().size(), 3u);
}

TEST_F(PoolTest, RingsOfOneKindAreNeverHandedOutForAnother) {
  StackController* six = pool_->GetStackController(StackType::STACK_6_PARTS);  // free, kind 6
  StackController* eight = pool_->GetStackController(StackType::STACK_8_PARTS);
  // six was never activated, so a search that looked only for a free ring would have returned it.
  EXPECT_NE(eight, six);
  EXPECT_EQ(eight->StackType(), StackType::STACK_8_PARTS);
  EXPECT_EQ(eight->stackPartControllers.size(), 8u);
  EXPECT_EQ(eight->transform().position(), glm::vec3(0.0f));
  EXPECT_EQ(pool_->GetStackController(StackType::STACK_8_PARTS), eight);
  eight->gameObject().SetActive(true);
  StackController* second = pool_->GetStackController(StackType::STACK_8_PARTS);
  EXPECT_NE(second, eight);
  // Both kinds share one list in creation order; the kind is checked when a ring is requested.
  EXPECT_EQ(pool_->ListStackController(), (std::vector<StackController*>{six, eight, second}));
  for (StackType t : {StackType::STACK_10_PARTS, StackType::STACK_12_PARTS, StackType::STACK_16_PARTS}) {
    EXPECT_EQ(pool_->GetStackController(t)->stackPartControllers.size(), static_cast<std::size_t>(PartCount(t)));
  }
  EXPECT_FLOAT_EQ(pool_->GetStackYSize(), 0.5f);
}

TEST_F(PoolTest, TheClosestStackIsTheTopmostStandingRingAndTheFirstCreatedOfEquals) {
  EXPECT_EQ(pool_->GetClosestStack(), nullptr);
  // The lowest ring is made first, so height has to outweigh creation order, and the inactive ring
  // at 3 would win if it counted. Shattering then walks the answer from highA to highB, to low and
  // to null.
  StackController* low = TakeRing(StackType::STACK_8_PARTS, -9.0f);
  StackController* highA = TakeRing(StackType::STACK_6_PARTS, -5.0f);
  StackController* highB = TakeRing(StackType::STACK_6_PARTS, -5.0f);
  StackController* inactive = TakeRing(StackType::STACK_8_PARTS, 3.0f);
  inactive->gameObject().SetActive(false);
  EXPECT_EQ(pool_->GetClosestStack(), highA);
  highA->ShatterAllParts();
  EXPECT_TRUE(highA->gameObject().activeSelf());  // still falling apart
  EXPECT_EQ(pool_->GetClosestStack(), highB);
  highB->ShatterAllParts();
  EXPECT_EQ(pool_->GetClosestStack(), low);
  low->ShatterAllParts();
  EXPECT_EQ(pool_->GetClosestStack(), nullptr);
}

TEST_F(PoolTest, ACollectedCoinStopsSpinningAndSpinsAnewWhenReused) {
  CoinController* coin = pool_->GetCoinController();
  coin->gameObject().SetActive(true);
  coin->OnInit();
  const float speed = coin->SpinSpeed();
  EXPECT_GE(speed, 200.0f);
  EXPECT_LE(speed, 300.0f);
  const float before = coin->meshTrans->localEulerAngles().y;
  RunFor(0.1);
  const float turned = coin->meshTrans->localEulerAngles().y - before;
  // At 250 degrees a second, 0.1 s gives 25 degrees. The tolerance equals 0.02 s of turning,
  // slightly more than one frame.
  EXPECT_NEAR(turned, speed * 0.1f, speed * 0.02f);
  coin->OnCollected();
  EXPECT_EQ(coin->transform().parent(), nullptr);
  const glm::quat stopped = coin->meshTrans->localRotation();
  RunFor(0.2);
  EXPECT_EQ(coin->meshTrans->localRotation(), stopped);
  EXPECT_EQ(pool_->GetCoinController(), coin);
  coin->gameObject().SetActive(true);
  // Activation alone is not relied on for the spin: OnInit is called on each use and picks a speed
  // afresh.
  coin->OnInit();
  EXPECT_NE(coin->SpinSpeed(), speed);
  RunFor(0.1);
  EXPECT_NE(coin->meshTrans->localRotation(), stopped);
}

}  // namespace
}  // namespace Quillmoor::testing
