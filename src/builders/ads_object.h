// The ad part of the service holder's scene data: the two network wrappers beside AdManager, the
// designer rules and the release settings applied to them; and the simulated networks' settings
// read from the same release settings. Relies on ReleaseSettings, ad_data and the ad components.
#pragma once

#include <string>
#include <vector>

#include "designer_data/ad_data.h"
#include "platform/ads/simulated_ads.h"

namespace Quillmoor {

class AdManager;
class GameObject;
class ReleaseSettings;

// Release-setting keys of the ads. Identifiers are the network accounts' values; the simulation
// keys ("ads.simulation.<network>.<what>") set the simulated networks' latencies and fill rates.
namespace AdReleaseKeys {
inline constexpr const char* kAdUnitBannerId = "ads.ad_unit.banner_id";
inline constexpr const char* kAdUnitInterstitialId = "ads.ad_unit.interstitial_id";
inline constexpr const char* kAdUnitRewardedId = "ads.ad_unit.rewarded_id";
inline constexpr const char* kPlacementGameId = "ads.placement.game_id";
inline constexpr const char* kPlacementBanner = "ads.placement.banner_placement";
inline constexpr const char* kPlacementInterstitial = "ads.placement.interstitial_placement";
inline constexpr const char* kPlacementRewarded = "ads.placement.rewarded_placement";
}  // namespace AdReleaseKeys

// The simulation settings of both networks and the placement names. An empty key keeps the
// fallback of a new record; a value that is not a number in range is a problem naming the key
// (and keeps the fallback too).
SimulatedAdsConfig SimulatedAdsConfigFrom(const ReleaseSettings& release, std::vector<std::string>& problems);

// Adds AdUnitNetworkController and PlacementNetworkController to `holder` (the object AdManager is
// on), links them to `ads` and applies the rules and the release settings' identifiers. An
// identifier left empty (or no settings at all) takes the simulated network's test identifier,
// so a build without accounts still gets ads. The networks must be in AdSdks before the holder wakes.
void AddAdWrappers(GameObject& holder, AdManager& ads, const AdRules& rules, const ReleaseSettings* release);

}  // namespace Quillmoor
