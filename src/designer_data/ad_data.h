// Designer data of the ad orchestration (data/ad_rules.json): the banner network, the interstitial
// rules, the rewarded network list and the delays, as AdManager's fields. Enumerations are written
// by name ("PLACEMENT_NETWORK", "Ingame_CompleteLevel") or by their fixed number. Refused whole on
// the first problem, with file, field and reason. Relies on DataReader.
#pragma once

#include <string>
#include <vector>

#include "services/ad_configuration.h"

namespace Quillmoor {

class AdManager;

inline constexpr const char* kAdRulesFile = "ad_rules.json";

// A field left out keeps the value a new AdManager has.
struct AdRules {
  BannerAdType bannerAdType = BannerAdType::NONE;
  float delayTimeWhenShowingBannerAd = 0.5f;
  std::vector<InterstitialAdConfiguration> listInterstitialAdConfiguration;
  float delayTimeWhenShowingRewardedAd = 0.25f;
  float delayTimeWhenRewardingCoins = 0.5f;
  std::vector<RewardedAdType> listRewardedAdType;
};

struct AdRulesResult {
  bool ok = false;
  AdRules rules;
  std::string error;  // "<file>: <field>: <reason>" when !ok
};

AdRulesResult ParseAdRules(const std::string& text, const std::string& fileName);
AdRulesResult LoadAdRules(const std::string& contentDir);
void ApplyAdRules(const AdRules& rules, AdManager& ads);

}  // namespace Quillmoor
