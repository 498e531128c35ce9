// The scene data of the service holder: builds the holder's object with the eight services, the two
// audio sources and the selectable ball templates, from the designer data and the release settings.
// Used by the app's first scene and by tests. Relies on every service component and the content loaders.
#pragma once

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

struct ServicesContent {
  const SoundBank* sounds = nullptr;        // the clips; null leaves every clip unset (silent)
  const ReleaseSettings* release = nullptr;  // null: no leaderboard address, no store page
  std::vector<BallDefinition> balls;
  std::vector<DailyRewardConfiguration> dailyRewards;
  WalletData wallet;
  AdRules adRules;  // AdManager's fields (empty: no ad asked for); wrapper identifiers from `release`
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
std::vector<std::shared_ptr<const Prefab>> MakeBallPrefabs(const std::vector<BallDefinition>& balls);

// Whether the ad rules ask for a banner, so that the views keep its strip free. No content: none.
inline bool ShowsBanner(const ServicesContent* content) {
  return content && content->adRules.bannerAdType != BannerAdType::NONE;
}

// Adds the holder's object to `scene`. When a holder already exists the copy destroys itself at once
// and this returns null.
GameObject* AddServicesObject(Scene& scene, const ServicesContent& content);

}  // namespace Quillmoor
