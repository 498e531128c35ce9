// Names of the ad enumerations.
#include "services/ad_configuration.h"

namespace Quillmoor {

// Turns ad enumeration values into their names. The types with two networks are told apart by one
// comparison, so a number outside the enumeration reads as the placement network there, while the
// switches answer "?".
std::string_view ToString(BannerAdType type) {
  switch (type) {
    case BannerAdType::NONE: return "NONE";
    case BannerAdType::AD_UNIT_NETWORK: return "AD_UNIT_NETWORK";
    case BannerAdType::PLACEMENT_NETWORK: return "PLACEMENT_NETWORK";
  }
  // Reached only by a number that matches no enumerator, such as a 3 cast from data.
  return "?";
}

std::string_view ToString(InterstitialAdType type) {
  return type == InterstitialAdType::AD_UNIT_NETWORK ? "AD_UNIT_NETWORK" : "PLACEMENT_NETWORK";
}

std::string_view ToString(RewardedAdType type) {
  return type == RewardedAdType::AD_UNIT_NETWORK ? "AD_UNIT_NETWORK" : "PLACEMENT_NETWORK";
}

std::string_view ToString(RewardedAdTarget target) {
  switch (target) {
    case RewardedAdTarget::GET_FREE_COINS: return "GET_FREE_COINS";
    case RewardedAdTarget::GET_DOUBLE_COIN: return "GET_DOUBLE_COIN";
    case RewardedAdTarget::REVIVE_PLAYER: return "REVIVE_PLAYER";
  }
  return "?";
}

}  // namespace Quillmoor
