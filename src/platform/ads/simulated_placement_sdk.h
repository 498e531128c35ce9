// SimulatedPlacementSdk: the placement network of our own. Main thread only: Tick, once a frame,
// moves its timers on and makes the listener calls that are due, each in a frame after the call
// that caused it. Loads answer after a latency and fill with a probability; a load asked for while
// one is in flight joins it; a shown ad takes the AdScreen and completes as watched or skipped.
// Relies on AdScreen and the engine's RandomGenerator.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/placement_sdk.h"
#include "platform/ads/simulated_ad_settings.h"

namespace Quillmoor {

class SimulatedPlacementSdk final : public PlacementSdk {
 public:
  static constexpr const char* kNetworkLabel = "placement network";
  // The network's test game, serving any build that has no account of its own.
  static constexpr const char* kTestGameId = "0000001";

  // screen must outlive the SDK.
  SimulatedPlacementSdk(const SimulatedNetworkSettings& settings, const PlacementCatalogue& placements, AdScreen& screen,
                        std::uint64_t seed);

  // Main thread, once a frame, with the real time now.
  void Tick(double realTime);
  // Loads requested of the network so far (joined loads not counted), for tests and tools.
  int LoadRequestCount(const std::string& placementId) const;

  void Initialize(const std::string& gameId, bool testMode, IPlacementInitializationListener* listener) override;
  bool IsInitialized() const override { return initialized_; }
  void Load(const std::string& placementId, IPlacementLoadListener* listener) override;
  void Show(const std::string& placementId, IPlacementShowListener* listener) override;
  void BannerLoad(const std::string& placementId) override;
  bool BannerIsLoaded() const override { return banner_.ready; }
  void BannerSetPosition(PlacementBannerPosition position) override { bannerPosition_ = position; }
  void BannerShow(const std::string& placementId) override;
  void BannerHide() override;
  void RemoveListener(const void* listenerObject) override;

 private:
  enum class Kind { Banner, Interstitial, Rewarded, Unknown };
  struct Placement {
    bool loading = false;
    bool ready = false;
    int requests = 0;
    std::vector<IPlacementLoadListener*> waiters;
  };
  struct Pending {
    double due;
    std::uint64_t order;
    std::uint64_t tick;         // the tick it was queued in; runs in a later one
    const void* listener;       // null: an internal step that no RemoveListener cancels
    std::function<void()> run;
  };

  Kind KindOf(const std::string& placementId) const;
  Placement* Find(const std::string& placementId);
  const AdFormatSimulation& Simulation(Kind kind) const;
  // Queues fn for a later frame, `delay` seconds of real time from now.
  void Later(double delay, const void* listener, std::function<void()> fn);
  void FinishLoad(const std::string& placementId);
  bool DrawFill(double fillRate);

  SimulatedNetworkSettings settings_;
  PlacementCatalogue catalogue_;
  AdScreen& screen_;
  RandomGenerator random_;
  double now_ = 0.0;
  std::uint64_t tick_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Pending> pending_;
  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = false;
  Placement interstitial_;
  Placement rewarded_;
  Placement banner_;
  IPlacementShowListener* showListener_ = nullptr;  // of the ad on the screen now
  PlacementBannerPosition bannerPosition_ = PlacementBannerPosition::BOTTOM_CENTER;
};

// Seven decimal digits, the form of this network's game identifiers.
bool IsPlacementGameId(const std::string& gameId);

}  // namespace Quillmoor
