// The service holder: the first one survives scene loads; a copy in a later scene vanishes at once
// with its services, and whatever a copy's component subscribed to is undone.
#include "engine/core/event.h"
#include "progression/character_container.h"
#include "progression/character_infor_controller.h"
#include "progression/coin_manager.h"
#include "service_test_fixture.h"
#include "services/sound_manager.h"

namespace Quillmoor::testing {
namespace {

Event<int>& StaticEvent() {
  static Event<int> event;
  return event;
}

// A service that subscribes to a static event, as the ad orchestration does.
class SubscribingService : public Component {
 public:
  explicit SubscribingService(bool inAwake) : inAwake_(inAwake) {}
  static inline int calls = 0;

 protected:
  void Awake() override {
    if (inAwake_) token_ = StaticEvent().Subscribe([](int) { ++calls; });
  }
  void OnEnable() override {
    if (!inAwake_) token_ = StaticEvent().Subscribe([](int) { ++calls; });
  }
  void OnDisable() override {
    if (!inAwake_) StaticEvent().Unsubscribe(token_);
  }
  void OnDestroy() override {
    if (inAwake_) StaticEvent().Unsubscribe(token_);
  }

 private:
  bool inAwake_;
  EventToken token_;
};

int HoldersIn(Scene& scene) {
  int n = 0;
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    std::vector<ServicesManager*> found;
    scene.GetRoot(i).GetComponentsInChildren(found, true);
    n += static_cast<int>(found.size());
  }
  return n;
}

using HolderTest = ServicesTest;

TEST_F(HolderTest, FirstHolderSurvivesLoadsWithItsServicesSet) {
  ServicesManager& holder = AddHolder();
  EXPECT_EQ(ServicesManager::Instance(), &holder);
  EXPECT_EQ(holder.gameObject().scene(), &engine.persistentScene());
  EXPECT_NE(holder.AdManager(), nullptr);
  EXPECT_NE(holder.SoundManager(), nullptr);
  EXPECT_NE(holder.CoinManager(), nullptr);
  EXPECT_NE(holder.ShareManager(), nullptr);
  EXPECT_NE(holder.DailyRewardManager(), nullptr);
  EXPECT_NE(holder.LeaderboardManager(), nullptr);
  EXPECT_NE(holder.NotificationManager(), nullptr);
  EXPECT_NE(holder.CharacterContainer(), nullptr);

  engine.RegisterScene("Next", [](Scene&) {});
  engine.RequestLoad("Next");
  Frames(2);
  EXPECT_EQ(engine.activeScene().name(), "Next");
  EXPECT_EQ(ServicesManager::Instance(), &holder);
  EXPECT_NE(holder.CoinManager(), nullptr);
}

// While the bank's worker still synthesises, the sound manager's clips are empty (they play nothing);
// the frame after the effects exist, they are the bank's.
TEST_F(HolderTest, EffectsFromABankStillBuildingArriveOnceMade) {
  const SoundBank bank(SoundBankBuild::kInBackground);
  content.sounds = &bank;
  ServicesManager& holder = AddHolder();
  const SoundManager& sound = *holder.SoundManager();
  EXPECT_TRUE(sound.Button() == nullptr || sound.Button() == &bank.Effect(SoundEffect::kButton));
  const AudioClip& button = bank.Effect(SoundEffect::kButton);  // waits for the worker
  Frames(1);
  EXPECT_EQ(sound.Button(), &button);
  EXPECT_EQ(sound.Unlock(), &bank.Effect(SoundEffect::kUnlock));
  EXPECT_EQ(sound.PlayerJump(), &bank.Effect(SoundEffect::kPlayerJump));
}

TEST_F(HolderTest, CopyInALaterSceneVanishesAtOnceAndTheFirstCarriesOn) {
  ServicesManager& first = AddHolder();
  first.CoinManager()->SetCollectedCoins(7);
  first.SoundManager()->ToggleSound();  // off
  GameObject* copyObject = reinterpret_cast<GameObject*>(1);
  engine.RegisterScene("Second", [&](Scene& scene) { copyObject = AddServicesObject(scene, content); });
  engine.RequestLoad("Second");
  Frames(1);

  EXPECT_EQ(copyObject, nullptr) << "the copy is destroyed in the step that creates it";
  EXPECT_EQ(ServicesManager::Instance(), &first);
  EXPECT_EQ(HoldersIn(engine.activeScene()), 0);
  EXPECT_EQ(HoldersIn(engine.persistentScene()), 1);
  EXPECT_EQ(first.CoinManager()->CollectedCoins(), 7);
  EXPECT_TRUE(first.SoundManager()->IsSoundOff());
  Frames(3);
  // The copy's sound service never started: it would have written its own switch state.
  EXPECT_TRUE(first.SoundManager()->IsSoundOff());
}

// Every scene builds a holder copy; the balls' meshes are made once, by the first, and a later copy
// takes those. A ball whose look or name changed in the content gets a mesh of its own.
TEST_F(HolderTest, BallMeshesAreMadeOnceAndKeptForLaterCopies) {
  ServicesManager& first = AddHolder();
  const auto& looks = first.CharacterContainer()->CharacterInforControllers();
  ASSERT_EQ(looks.size(), content.balls.size());
  ASSERT_GE(content.balls.size(), 2u);
  engine.RegisterScene("Second", [&](Scene& scene) { AddServicesObject(scene, content); });
  engine.RequestLoad("Second");
  Frames(1);
  for (std::size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(content.balls[i].name);
    EXPECT_EQ(content.ballMeshes.For(i, content.balls[i]), looks[i]->BallMesh());
  }

  BallDefinition restyled = content.balls[1];
  restyled.style.look = restyled.style.look == BallLook::Striped ? BallLook::Dotted : BallLook::Striped;
  const std::shared_ptr<Mesh> remade = content.ballMeshes.For(1, restyled);
  EXPECT_NE(remade, looks[1]->BallMesh());
  BallDefinition renamed = restyled;
  renamed.name = "renamed";
  const std::shared_ptr<Mesh> named = content.ballMeshes.For(1, renamed);
  EXPECT_NE(named, remade);
  EXPECT_EQ(named->name(), "ball_renamed");
  EXPECT_EQ(content.ballMeshes.For(1, renamed), named);
  EXPECT_EQ(content.ballMeshes.For(0, content.balls[0]), looks[0]->BallMesh()) << "the others stay";
}

// A copy's component that subscribed (in Awake, or in OnEnable as subscribers usually do) leaves
// nothing behind, whether it sits before or after the holder on the copy's object.
TEST_F(HolderTest, SubscriptionsOfACopyAreUndone) {
  AddHolder();
  struct Case {
    bool serviceFirst;
    bool subscribeInAwake;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << "service first " << c.serviceFirst << ", in Awake " << c.subscribeInAwake);
    const std::size_t before = StaticEvent().HandlerCount();
    auto copy = GameObject::Create("Services copy");
    if (c.serviceFirst) copy->AddComponent<SubscribingService>(c.subscribeInAwake);
    copy->AddComponent<ServicesManager>();
    if (!c.serviceFirst) copy->AddComponent<SubscribingService>(c.subscribeInAwake);
    EXPECT_EQ(engine.activeScene().Add(std::move(copy)), nullptr);
    EXPECT_EQ(StaticEvent().HandlerCount(), before);
    SubscribingService::calls = 0;
    StaticEvent().Invoke(1);
    EXPECT_EQ(SubscribingService::calls, 0);
  }
}

TEST_F(HolderTest, ADestroyedHolderReadsAsAbsentAndANewOneTakesOver) {
  ServicesManager& first = AddHolder();
  DestroyImmediate(&first.gameObject());
  EXPECT_EQ(ServicesManager::Instance(), nullptr);
  ServicesManager& second = AddHolder();
  EXPECT_EQ(ServicesManager::Instance(), &second);
}

}  // namespace
}  // namespace Quillmoor::testing
