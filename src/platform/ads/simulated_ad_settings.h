// Settings of the two simulated ad networks: how long they take to start and to load, how often a
// load fills, and how long a shown ad runs. Release settings; the values here are only the
// fallbacks of a new record.
#pragma once

#include <string>

namespace Quillmoor {

struct AdFormatSimulation {
  double fillRate = 0.9;     // chance that a load brings an ad, 0..1
  double loadLatency = 2.0;  // seconds of real time from the request to the answer
};

// The fallbacks bring a rewarded ad a few seconds after start, so that its flows can be tried.
struct SimulatedNetworkSettings {
  double initLatency = 0.5;
  AdFormatSimulation banner{1.0, 1.5};
  AdFormatSimulation interstitial;
  AdFormatSimulation rewarded;
  double interstitialDuration = 5.0;
  double interstitialClosableAfter = 3.0;
  double rewardedDuration = 10.0;  // closable at once; closing early skips the reward
};

// The placement network's dashboard: which placement name is which kind of ad.
struct PlacementCatalogue {
  std::string banner = "Banner_Android";
  std::string interstitial = "Interstitial_Android";
  std::string rewarded = "Rewarded_Android";
};

}  // namespace Quillmoor
