// The ad orchestration's enumerations and its interstitial rule record. The numbers are stored in
// designer data, so they are fixed; note that the banner numbers the two networks differently.
// Relies on the gameplay core's IngameState.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gameplay/level_configuration.h"

namespace Quillmoor {

enum class BannerAdType : std::int32_t { NONE = 0, AD_UNIT_NETWORK = 1, PLACEMENT_NETWORK = 2 };
enum class InterstitialAdType : std::int32_t { PLACEMENT_NETWORK = 0, AD_UNIT_NETWORK = 1 };
enum class RewardedAdType : std::int32_t { PLACEMENT_NETWORK = 0, AD_UNIT_NETWORK = 1 };
enum class RewardedAdTarget : std::int32_t { GET_FREE_COINS = 0, GET_DOUBLE_COIN = 1, REVIVE_PLAYER = 2 };

// One interstitial rule: an ad is due at every ingameStateAmountWhenShowingAd-th entry into
// ingameStateWhenShowingAd, shown delayTimeWhenShowingAd seconds later on the first ready network.
struct InterstitialAdConfiguration {
  IngameState ingameStateWhenShowingAd = IngameState::Ingame_CompleteLevel;
  int ingameStateAmountWhenShowingAd = 3;
  float delayTimeWhenShowingAd = 2.0f;
  std::vector<InterstitialAdType> listInterstitialAdType;

  IngameState IngameStateWhenShowingAd() const { return ingameStateWhenShowingAd; }
  int IngameStateAmountWhenShowingAd() const { return ingameStateAmountWhenShowingAd; }
  float DelayTimeWhenShowingAd() const { return delayTimeWhenShowingAd; }
  const std::vector<InterstitialAdType>& ListInterstitialAdType() const { return listInterstitialAdType; }
};

// The value's own name ("PLACEMENT_NETWORK", "REVIVE_PLAYER"), for traces and data.
std::string_view ToString(BannerAdType type);
std::string_view ToString(InterstitialAdType type);
std::string_view ToString(RewardedAdType type);
std::string_view ToString(RewardedAdTarget target);

}  // namespace Quillmoor
