// SimulatedAds: the app's whole ad platform in one object: the ad screen, the main-thread
// dispatcher, both simulated networks, and the engine system that runs them once a frame (the
// overlay and its countdown even while the game is paused under it). Create it before the Engine,
// so that it outlives every wrapper component, then Attach it after the input system.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/main_thread_dispatcher.h"
#include "platform/ads/simulated_ad_unit_sdk.h"
#include "platform/ads/simulated_placement_sdk.h"

namespace Quillmoor {

class Engine;

struct SimulatedAdsConfig {
  SimulatedNetworkSettings adUnit;
  SimulatedNetworkSettings placement;
  PlacementCatalogue placements;
  glm::vec2 screenSize{1080.0f, 1920.0f};  // the UI canvas's layout; the viewport maps it onto the window
  std::uint64_t seed = 1;                  // fills; the app passes Random::NextSeed()
};

class SimulatedAds : public EngineSystem {
 public:
  explicit SimulatedAds(const SimulatedAdsConfig& config);
  ~SimulatedAds() override;
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  // Adds this system to the engine (after the input system, which fills this frame's pointer; just
  // before `before` when given, else last) and installs the networks in AdSdks. The overlay pauses
  // the engine unless a handler is set.
  void Attach(Engine& engine, const EngineSystem* before = nullptr);
  void Detach();
  // Replaces the default pause (Engine::SetPaused), e.g. to combine it with the window's focus.
  void SetPauseHandler(std::function<void(bool)> handler) { screen_.SetPauseHandler(std::move(handler)); }

  AdScreen& screen() { return screen_; }
  MainThreadDispatcher& dispatcher() { return dispatcher_; }
  SimulatedAdUnitSdk& adUnit() { return adUnit_; }
  SimulatedPlacementSdk& placement() { return placement_; }
  // For the headless runner's clicks: the overlay's close button while it is shown.
  std::optional<glm::vec2> FindElement(std::string_view name) const { return screen_.FindElement(name); }

  // Start of every frame, paused or not: the overlay takes this frame's pointer and real time;
  // the ad-unit network's thread catches up; then, while the game runs, the placement network's
  // listener calls and the actions posted to the main thread.
  void PollInput() override;

 private:
  AdScreen screen_;
  MainThreadDispatcher dispatcher_;
  SimulatedAdUnitSdk adUnit_;
  SimulatedPlacementSdk placement_;
  Engine* engine_ = nullptr;
  double lastRealTime_ = 0.0;
};

}  // namespace Quillmoor
