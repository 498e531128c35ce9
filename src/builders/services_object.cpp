// Building the service holder's object. The holder is the object's first component so that a copy is
// gone before any of its services wakes. Relies on the service components, AudioSource, SoundBank,
// the ball meshes and the release settings.
#include "builders/services_object.h"

#include "builders/ads_object.h"
#include "designer_data/daily_reward_data.h"
#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "meshes/ball_meshes.h"
#include "progression/character_container.h"
#include "progression/coin_manager.h"
#include "progression/daily_reward_manager.h"
#include "services/ad_manager.h"
#include "services/leaderboard_manager.h"
#include "services/notification_manager.h"
#include "services/release_settings.h"
#include "services/services_manager.h"
#include "services/share_manager.h"
#include "services/sound_manager.h"
#include "sound/sound_bank.h"

namespace Quillmoor {

namespace {

// Turns designer data into the one object that carries the game's services. LoadServicesContent
// reads the files into a ServicesContent; AddServicesObject builds the components from it, links
// them to the holder and hands the object to the scene. Sound effects are set at once when the
// bank has them, otherwise by a helper component that checks each frame. The sound manager and
// helpers keep plain pointers into the bank, so it must outlive them. Ball meshes are cached
// inside the content, so passing the same content again avoids remaking them.
void SetClips(SoundManager& sound, const SoundBank& bank) {
  sound.button = &bank.Effect(SoundEffect::kButton);
  sound.playerJump = &bank.Effect(SoundEffect::kPlayerJump);
  sound.normalBreakStack = &bank.Effect(SoundEffect::kNormalBreakStack);
  sound.immortalBreakStack = &bank.Effect(SoundEffect::kImmortalBreakStack);
  sound.collectCoinItem = &bank.Effect(SoundEffect::kCollectCoinItem);
  sound.playerExploded = &bank.Effect(SoundEffect::kPlayerExploded);
  sound.levelCompleted = &bank.Effect(SoundEffect::kLevelCompleted);
  sound.levelFailed = &bank.Effect(SoundEffect::kLevelFailed);
  sound.rewarded = &bank.Effect(SoundEffect::kRewarded);
  sound.tick = &bank.Effect(SoundEffect::kTick);
  sound.unlock = &bank.Effect(SoundEffect::kUnlock);
  sound.countdownTick = &bank.Effect(SoundEffect::kCountdownTick);
  sound.timesUp = &bank.Effect(SoundEffect::kTimesUp);
  sound.immortalStart = &bank.Effect(SoundEffect::kImmortalStart);
  sound.immortalEnding = &bank.Effect(SoundEffect::kImmortalEnding);
}

// Hands the effects to the sound manager once the bank's worker has made them (a few frames after
// the start of a windowed run); until then the manager's clips are null and play nothing.
class EffectClipBinder : public Component {
 public:
  // Not owned, and used in Update without a null check, so it must be set right after the
  // component is added.
  const SoundBank* bank = nullptr;
  // Weak, so that a manager destroyed during the wait reads as null here instead of leaving a
  // dangling pointer.
  Weak<SoundManager> sound;

 protected:
  void Update() override {
    if (!bank->EffectsReady()) return;
    if (SoundManager* s = sound.Get()) SetClips(*s, *bank);
    // Reached once the effects are ready, whether or not the manager is still there; switching off
    // ends the polling.
    SetEnabled(false);
  }
};

// Lets the bank take loops its worker has built and free the ones the mixer has let go, each frame.
class MusicBankKeeper : public Component {
 public:
  const SoundBank* bank = nullptr;

 protected:
  void Update() override { bank->Update(); }
};

// Decides whether a kept mesh may be reused. A new BallStyle field that shapes the mesh must be
// compared here too, or an edited ball would keep its old mesh.
bool SameStyle(const BallStyle& a, const BallStyle& b) {
  return a.look == b.look && a.primary == b.primary && a.secondary == b.secondary;
}

std::shared_ptr<Mesh> MakeBallMesh(const BallDefinition& ball) {
  std::shared_ptr<Mesh> mesh = BuildBallMesh(ball.style);
  mesh->SetName("ball_" + ball.name);
  return mesh;
}

}  // namespace

// Slots follow the ball's place in the list. Asking for index 8 first makes nine slots and fills
// only the last. If balls swap places, the names no longer match and both slots are remade; a
// replaced mesh lives on while a prefab still shares it.
std::shared_ptr<Mesh> KeptBallMeshes::For(std::size_t index, const BallDefinition& ball) {
  if (kept_.size() <= index) kept_.resize(index + 1);
  Kept& k = kept_[index];
  if (!k.mesh || k.name != ball.name || !SameStyle(k.style, ball.style)) k = Kept{ball.name, ball.style, MakeBallMesh(ball)};
  return k.mesh;
}

// Prefab i belongs to ball i, so the order of the ball list carries over to the character list.
std::vector<std::shared_ptr<const Prefab>> MakeBallPrefabs(const std::vector<BallDefinition>& balls,
                                                           KeptBallMeshes* meshes) {
  std::vector<std::shared_ptr<const Prefab>> prefabs;
  prefabs.reserve(balls.size());
  for (std::size_t i = 0; i < balls.size(); ++i) {
    const BallDefinition& ball = balls[i];
    std::shared_ptr<Mesh> mesh = meshes ? meshes->For(i, ball) : MakeBallMesh(ball);
    // Materials are made anew on each call, even when the mesh is a kept one, so a changed colour
    // needs no check in the mesh cache.
    auto material = std::make_shared<Material>();
    ApplyBallFinish(ball.style.look, *material);
    material->SetName("ball_" + ball.name);
    // Set after ApplyBallFinish, so the unlocked colour is the one that stands whatever the finish
    // does.
    material->SetColor(ball.unlockedColor);
    // The lambda holds its own copy of the ball and shares the mesh and material, so the prefab
    // does not depend on the ball list staying alive.
    prefabs.push_back(std::make_shared<const Prefab>("Ball_" + ball.name, [ball, mesh, material](GameObject& root) {
      auto& renderer = root.AddComponent<MeshRenderer>(mesh, material);
      auto& info = root.AddComponent<CharacterInforController>();
      info.characterName = ball.name;
      info.characterPrice = ball.price;
      info.lockedColor = ball.lockedColor;
      info.unlockedColor = ball.unlockedColor;
      // One MeshRenderer fills both roles, as it holds the mesh as well as the material.
      info.meshFilter = &renderer;
      info.meshRenderer = &renderer;
    }));
  }
  return prefabs;
}

// The three files are read independently: one that fails adds its error to problems and the others
// are still loaded.
ServicesContentResult LoadServicesContent(const std::string& contentDir, bool checkRules) {
  ServicesContentResult result;
  BallDataResult balls = LoadBallData(contentDir);
  if (balls.ok) {
    result.content.balls = std::move(balls.balls);
    if (checkRules) {
      // Broken rules are only reported; the balls stay in the content. The list was moved into the
      // result above, so the check must read it from there.
      for (std::string& p : CheckBallRules(result.content.balls, contentDir + "/" + kBallDataFile)) {
        result.problems.push_back(std::move(p));
      }
    }
  } else {
    result.problems.push_back(balls.error);
  }
  DailyRewardDataResult days = LoadDailyRewardData(contentDir);
  if (days.ok) {
    result.content.dailyRewards = std::move(days.days);
  } else {
    result.problems.push_back(days.error);
  }
  WalletDataResult wallet = LoadWalletData(contentDir);
  if (wallet.ok) {
    result.content.wallet = wallet.wallet;
  } else {
    result.problems.push_back(wallet.error);
  }
  return result;
}

// Builds the whole object before the scene sees it. The content is const, yet its mesh cache may
// be filled here because that member is mutable.
GameObject* AddServicesObject(Scene& scene, const ServicesContent& content) {
  auto root = GameObject::Create(kServicesObjectName);
  auto& holder = root->AddComponent<ServicesManager>();

  auto& sound = root->AddComponent<SoundManager>();
  auto& soundSource = root->AddChild("SoundSource").AddComponent<AudioSource>();
  // Up to twelve effects may overlap on this source, while the music source below is limited to
  // one.
  soundSource.maxOneShots = 12;
  // The effects' level in the mix: a smash run stacks a dozen breaks, and the music (at its fixed
  // 0.3) must still be heard under it.
  soundSource.SetVolume(kEffectsVolume);
  auto& musicSource = root->AddChild("MusicSource").AddComponent<AudioSource>();
  musicSource.maxOneShots = 1;
  sound.soundSource = &soundSource;
  sound.musicSource = &musicSource;
  // Three cases: effects ready, clips set now; bank still working, a binder sets them later; no
  // bank, clips stay unset and neither helper component is added.
  if (content.sounds && content.sounds->EffectsReady()) {
    SetClips(sound, *content.sounds);
  } else if (content.sounds) {
    auto& binder = root->AddComponent<EffectClipBinder>();
    binder.bank = content.sounds;
    binder.sound = &sound;
  }
  if (content.sounds) root->AddComponent<MusicBankKeeper>().bank = content.sounds;

  auto& coins = root->AddComponent<CoinManager>();
  coins.initialCoins = content.wallet.initialCoins;
  coins.minRewardedCoins = content.wallet.minRewardedCoins;
  coins.maxRewardedCoins = content.wallet.maxRewardedCoins;

  auto& share = root->AddComponent<ShareManager>();
  auto& daily = root->AddComponent<DailyRewardManager>();
  daily.dailyRewardConfigurations = content.dailyRewards;
  auto& leaderboard = root->AddComponent<LeaderboardManager>();
  // Without release settings the share address and the leaderboard setup keep their defaults.
  if (content.release) {
    share.appUrl = content.release->Get(ReleaseSettings::kStoreUrl);
    leaderboard.Configure(content.release->Get(ReleaseSettings::kLeaderboardBaseUrl),
                          content.release->Get(ReleaseSettings::kLeaderboardWriteCode),
                          content.release->Get(ReleaseSettings::kLeaderboardReadCode));
  }
  auto& notifications = root->AddComponent<NotificationManager>();
  auto& characters = root->AddComponent<CharacterContainer>();
  // Passing the content's cache lets the second holder built from it take the meshes made for the
  // first.
  characters.characterInforControllers = MakeBallPrefabs(content.balls, &content.ballMeshes);
  auto& ads = root->AddComponent<AdManager>();
  AddAdWrappers(*root, ads, content.adRules, content.release);

  // The holder's links must be complete before scene.Add below, which is where a duplicate holder
  // destroys itself. After that call the references taken above may be dangling, so nothing here
  // uses them again.
  holder.adManager = &ads;
  holder.soundManager = &sound;
  holder.coinManager = &coins;
  holder.shareManager = &share;
  holder.dailyRewardManager = &daily;
  holder.leaderboardManager = &leaderboard;
  holder.notificationManager = &notifications;
  holder.characterContainer = &characters;
  return scene.Add(std::move(root));
}

}  // namespace Quillmoor
