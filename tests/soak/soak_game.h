// SoakGame: the whole game in one process without a window, as the headless app runs it: the four
// scenes with the shipped designer data, the autoplay bot in every level, physics, the UI and the
// simulated ad networks with their overlay. It plays the part of the player's finger: buttons are
// pressed by name where the UI shows them, an interstitial is closed as soon as it can be, and a
// rewarded ad is watched to its end before it is closed. Fixed seed, 60 frames a second.
// Relies on the game's scene registration, the UI look-up and the simulated ads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builders/services_object.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "gameplay/level_configuration.h"
#include "platform/ads/simulated_ads.h"

namespace Quillmoor {

class PhysicsWorld;

namespace soak {

class SoakGame {
 public:
  static constexpr double kDt = 1.0 / 60.0;

  struct AdsSeen {
    int interstitialsClosed = 0;
    int rewardedWatched = 0;
  };

  // Reads the designer data from dataDir; problems() lists what could not be read.
  SoakGame(const std::string& dataDir, std::uint64_t seed);
  ~SoakGame();
  SoakGame(const SoakGame&) = delete;
  SoakGame& operator=(const SoakGame&) = delete;

  const std::vector<std::string>& problems() const { return problems_; }
  // Opens the first scene of the game.
  void Start();

  // One frame, after pressing the ad overlay's close button when an interstitial can be closed or a
  // rewarded ad has run to its end.
  void Step();
  // Steps until done() holds, for at most `seconds` of frames; whether it held.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    for (long i = 0; i < static_cast<long>(seconds / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  // A UI element with this name is shown now (as the layout stands after the last frame).
  bool Shown(const std::string& name);
  // Presses and releases the shown element in the next frame; false when it is not shown.
  bool Click(const std::string& name);
  // Holds the finger down anywhere on the play area, or lifts it.
  void Press();
  void Release();

  bool AdShowing() { return ads_.screen().IsShowing(); }
  const AdsSeen& adsSeen() const { return adsSeen_; }
  long frames() const { return frames_; }
  Engine& engine() { return engine_; }
  PreferenceStore& prefs() { return prefs_; }
  const ServicesContent& content() const { return content_; }

 private:
  // Declared before the engine so that they outlive its scenes.
  std::vector<std::string> problems_;
  PreferenceStore prefs_;
  ServicesContent content_;
  std::vector<LevelConfiguration> levels_;
  SimulatedAds ads_;
  InputSystem input_;
  UiSystem ui_;
  Engine engine_;
  std::unique_ptr<PhysicsWorld> physics_;  // goes before the engine
  UiShapeList shapes_;
  AdsSeen adsSeen_;
  bool closePressed_ = false;  // for the ad shown now
  long frames_ = 0;
};

}  // namespace soak
}  // namespace Quillmoor
