// The scene data of the service holder: builds the holder's object with the eight services, the two
// audio sources and the selectable ball templates, from the designer data and the release settings.
// Used by the app's first scene and by tests. Relies on every service component and the content loaders.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "designer_data/ad_data.h"
#include "designer_data/ball_data.h"
#include "designer_data/wallet_data.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "progression/daily_reward_configuration.h"

namespace Quillmoor {

class ReleaseSettings;
class SoundBank;

// The balls' meshes, made the first time a holder is built from the content and handed to every
// later one: each scene builds a holder (the copy goes at once), and making nine ball meshes again
// for each was most of a scene's build on a slow phone. A ball whose name or look changed gets a
// new mesh.
class KeptBallMeshes {
 public:
  std::shared_ptr<Mesh> For(std::size_t index, const BallDefinition& ball);

 private:
  struct Kept {
    std::string name;
    BallStyle style;
    std::shared_ptr<Mesh> mesh;
  };
  std::vector<Kept> kept_;
};

struct ServicesContent {
  const SoundBank* sounds = nullptr;        // the clips; null leaves every clip unset (silent)
  const ReleaseSettings* release = nullptr;  // null: no leaderboard address, no store page
  std::vector<BallDefinition> balls;
  std::vector<DailyRewardConfiguration> dailyRewards;
  WalletData wallet;
  AdRules adRules;  // AdManager's fields (empty: no ad asked for); wrapper identifiers from `release`
  // Filled by the first holder built; scenes are built on the main thread only.
  mutable KeptBallMeshes ballMeshes;
};

inline constexpr const char* kServicesObjectName = "Services";
// The effects source's volume (the music's is the sound service's own constant).
inline constexpr float kEffectsVolume = 0.4f;

struct ServicesContentResult {
  ServicesContent content;          // what could be read (a refused file leaves its part empty)
  std::vector<std::string> problems;  // one line per problem, "<file>: <field>: <reason>"
};

// Reads balls.json, daily_rewards.json and wallet.json from contentDir; sounds, release settings and
// the ad rules (LoadAdRules) are the caller's. With checkRules, also the designer's rules of the
// ball list (for --check-data).
ServicesContentResult LoadServicesContent(const std::string& contentDir, bool checkRules = false);

// One template per ball: a MeshRenderer with the ball's shared mesh and material (coloured with its
// unlocked colour, so the shop shows it as it plays) and its CharacterInforController.
// With `meshes`, the meshes are taken from it (and made there when missing).
std::vector<std::shared_ptr<const Prefab>> MakeBallPrefabs(const std::vector<BallDefinition>& balls,
                                                           KeptBallMeshes* meshes = nullptr);

// Whether the ad rules ask for a banner, so that the views keep its strip free. No content: none.
inline bool ShowsBanner(const ServicesContent* content) {
  return content && content->adRules.bannerAdType != BannerAdType::NONE;
}

// Adds the holder's object to `scene`. When a holder already exists the copy destroys itself at once
// and this returns null.
GameObject* AddServicesObject(Scene& scene, const ServicesContent& content);

}  // namespace Quillmoor
