// The ad wrappers on the holder, and the simulated networks' settings from the release settings.
#include "builders/ads_object.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "services/ad_manager.h"
#include "services/ad_unit_network_controller.h"
#include "services/placement_network_controller.h"
#include "services/release_settings.h"

namespace Quillmoor {
namespace {

// Leaves `out` alone unless the setting holds a valid number, so the caller's default is the
// fallback. An empty setting is no problem; a bad one adds a line naming its key. Both bounds are
// allowed values.
void ReadNumber(const ReleaseSettings& release, const std::string& key, double min, double max, double& out,
                std::vector<std::string>& problems) {
  const std::string text = release.Get(key);
  if (text.empty()) return;
  // strtod sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would reject a good number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The end check refuses trailing text: "0.5s" stops at the "s". "nan" parses in full and
  // compares false with both bounds, so only isfinite catches it.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < min || v > max) {
    // The bounds are cut to integers for the message, which suits the whole numbers passed here; a
    // limit of 0.5 would be shown as 0.
    problems.push_back(key + ": expected a number from " + std::to_string(static_cast<int>(min)) + " to " +
                       std::to_string(static_cast<int>(max)));
    return;
  }
  out = v;
}

// The network name becomes part of each key: "ad_unit" gives
// "ads.simulation.ad_unit.banner_fill_rate". One bad value does not stop the rest from being read.
void ReadNetwork(const ReleaseSettings& release, const std::string& network, SimulatedNetworkSettings& s,
                 std::vector<std::string>& problems) {
  const std::string base = "ads.simulation." + network + ".";
  ReadNumber(release, base + "init_latency", 0, 600, s.initLatency, problems);
  // Pointers into `s`, so the loop fills the caller's record and not copies of the formats.
  const std::pair<const char*, AdFormatSimulation*> formats[] = {
      {"banner", &s.banner}, {"interstitial", &s.interstitial}, {"rewarded", &s.rewarded}};
  for (const auto& [name, format] : formats) {
    ReadNumber(release, base + name + "_fill_rate", 0, 1, format->fillRate, problems);
    ReadNumber(release, base + name + "_load_latency", 0, 600, format->loadLatency, problems);
  }
  ReadNumber(release, base + "interstitial_seconds", 0, 600, s.interstitialDuration, problems);
  ReadNumber(release, base + "interstitial_closable_after", 0, 600, s.interstitialClosableAfter, problems);
  ReadNumber(release, base + "rewarded_seconds", 0, 600, s.rewardedDuration, problems);
}

void ReadName(const ReleaseSettings& release, const char* key, std::string& out) {
  std::string value = release.Get(key);
  if (!value.empty()) out = std::move(value);
}

}  // namespace

SimulatedAdsConfig SimulatedAdsConfigFrom(const ReleaseSettings& release, std::vector<std::string>& problems) {
  SimulatedAdsConfig config;
  ReadNetwork(release, "ad_unit", config.adUnit, problems);
  ReadNetwork(release, "placement", config.placement, problems);
  // AddAdWrappers reads these same three keys into the placement wrapper; change them in both
  // places, or the wrapper and the simulated network may differ on placement names.
  ReadName(release, AdReleaseKeys::kPlacementBanner, config.placements.banner);
  ReadName(release, AdReleaseKeys::kPlacementInterstitial, config.placements.interstitial);
  ReadName(release, AdReleaseKeys::kPlacementRewarded, config.placements.rewarded);
  return config;
}

void AddAdWrappers(GameObject& holder, AdManager& ads, const AdRules& rules, const ReleaseSettings* release) {
  auto& adUnit = holder.AddComponent<AdUnitNetworkController>();
  auto& placement = holder.AddComponent<PlacementNetworkController>();
  // Test identifiers go in first, so the ReadName calls below replace just those that have a
  // setting. The placement wrapper's banner, interstitial and rewarded names get no such value
  // here and otherwise keep what the component starts with.
  adUnit.androidBannerID = SimulatedAdUnitSdk::kTestBannerId;
  adUnit.androidInterstitialAdID = SimulatedAdUnitSdk::kTestInterstitialId;
  adUnit.androidRewardedAdID = SimulatedAdUnitSdk::kTestRewardedId;
  placement.androidGameID = SimulatedPlacementSdk::kTestGameId;
  if (release) {
    ReadName(*release, AdReleaseKeys::kAdUnitBannerId, adUnit.androidBannerID);
    ReadName(*release, AdReleaseKeys::kAdUnitInterstitialId, adUnit.androidInterstitialAdID);
    ReadName(*release, AdReleaseKeys::kAdUnitRewardedId, adUnit.androidRewardedAdID);
    ReadName(*release, AdReleaseKeys::kPlacementGameId, placement.androidGameID);
    ReadName(*release, AdReleaseKeys::kPlacementBanner, placement.androidBannerID);
    ReadName(*release, AdReleaseKeys::kPlacementInterstitial, placement.androidInterstitialID);
    ReadName(*release, AdReleaseKeys::kPlacementRewarded, placement.androidRewardedID);
  }
  ApplyAdRules(rules, ads);
  ads.adUnitNetworkController = &adUnit;
  ads.placementNetworkController = &placement;
}

}  // namespace Quillmoor
