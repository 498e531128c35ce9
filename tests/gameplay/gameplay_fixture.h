// Shared fixture for gameplay and scene tests: a fresh engine with input and a memory-only
// preference store, an ad-unit network whose rewarded ads fill only when a test lets them,
// optionally a physics world and a service holder (ads, sound, wallet, leaderboard), a recorder
// for the views play shows, and helpers to build small levels and run the Ingame scene frame by
// frame at 60 fps.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "ads/test_ad_network.h"
#include "builders/ingame_scene.h"
#include "builders/services_object.h"
#include "designer_data/level_data.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/preference_store.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/ingame_views.h"
#include "gameplay/level_configuration.h"
#include "gameplay/player_controller.h"
#include "gameplay/service_access.h"
#include "gameplay/stack_controller.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "scene/pool_manager.h"
#include "services/leaderboard_manager.h"
#include "services/services_manager.h"
#include "services/sound_manager.h"
#include "sound/sound_bank.h"

namespace Quillmoor::testing {

// What play asked of the views, with the game time of each call.
class ViewRecorder : public IngameViews {
 public:
  struct Shown {
    double time;
    ViewType view;
  };
  std::vector<Shown> shown;
  int timeSliderCalls = 0;
  float lastTime = -1.0f, lastTotal = -1.0f;
  int immortalCalls = 0;
  int lastBreak = -1, lastTotalBreak = -1;
  float lastImmortalValue = -1.0f;
  bool lastImmortalWasRed = false;

  void OnShowView(ViewType viewType) override { shown.push_back({Time::GameTime(), viewType}); }
  void SetTimeSlider(float currentTime, float totalTime) override {
    ++timeSliderCalls;
    lastTime = currentTime;
    lastTotal = totalTime;
  }
  void SetImmortalSlider(int currentBreak, int totalBreak) override {
    ++immortalCalls;
    lastBreak = currentBreak;
    lastTotalBreak = totalBreak;
    lastImmortalWasRed = false;
  }
  void SetImmortalSlider(float value) override {
    ++immortalCalls;
    lastImmortalValue = value;
    lastImmortalWasRed = true;
  }
  int Count(ViewType v) const {
    int n = 0;
    for (const Shown& s : shown) n += s.view == v;
    return n;
  }
  // Game time of the last showing of v, or -1.
  double LastTime(ViewType v) const {
    double t = -1.0;
    for (const Shown& s : shown) {
      if (s.view == v) t = s.time;
    }
    return t;
  }
};

// Writes the run's trace to a file for the test's lifetime; Events() ends the capture and reads
// back the lines of one event.
class TraceCapture {
 public:
  // The process id keeps test programs that run side by side off each other's files.
  TraceCapture()
      : path_(std::string(::testing::TempDir()) + "gameplay_trace_" + std::to_string(::getpid()) + "_" +
              std::to_string(++serial_) + ".jsonl") {
    Trace::Open(path_);
  }
  ~TraceCapture() {
    Trace::Close();
    std::remove(path_.c_str());
  }
  std::vector<nlohmann::json> Events(const std::string& event) {
    Trace::Close();
    std::vector<nlohmann::json> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j["event"] == event) out.push_back(j);
    }
    return out;
  }
  // Sounds played once by name ("levelFailed"), and music actions ("pause").
  int Sounds(const std::string& clip) {
    int n = 0;
    for (const auto& e : Events("sound")) n += e["clip"] == clip;
    return n;
  }
  std::vector<std::string> MusicActions() {
    std::vector<std::string> out;
    for (const auto& e : Events("music")) out.push_back(e["action"]);
    return out;
  }

 private:
  static inline int serial_ = 0;
  std::string path_;
};

// The shipped level records, read once per test program.
inline const std::vector<LevelConfiguration>& ShippedLevels() {
  static const LevelDataResult data = LoadLevelData(QUILLMOOR_DATA_DIR);
  EXPECT_TRUE(data.ok) << data.error;
  return data.levels;
}

// A block of `amount` rings of one kind; colours and coins as given.
inline StackConfiguration Block(StackType type, int minAmount, int maxAmount, std::vector<StackPartIndex> deadly = {},
                                int minCoins = 0, int maxCoins = 0, float initAngle = 0.0f, int angleStep = 0) {
  StackConfiguration s;
  s.stackType = type;
  s.minStackAmount = minAmount;
  s.maxStackAmount = maxAmount;
  s.initStackAngle = initAngle;
  s.angleUpdateAmount = angleStep;
  s.minCoinAmount = minCoins;
  s.maxCoinAmount = maxCoins;
  s.normalPartColor = {0.9f, 0.9f, 0.5f, 1.0f};
  s.deadlyPartColor = {0.1f, 0.1f, 0.2f, 1.0f};
  s.listDeadlyPartIndex = std::make_shared<std::vector<StackPartIndex>>(std::move(deadly));
  return s;
}

// A record for levels [minLevel, maxLevel) with a fixed time limit and a still pole.
inline LevelConfiguration Level(int minLevel, int maxLevel, int seconds, std::vector<StackConfiguration> blocks) {
  LevelConfiguration c;
  c.minLevel = minLevel;
  c.maxLevel = maxLevel;
  c.minTimeToCompleteLevel = c.maxTimeToCompleteLevel = seconds;
  c.minRotateSpeed = c.maxRotateSpeed = 0.0f;
  c.minRotateTime = c.maxRotateTime = 100.0f;
  c.listStackConfiguration = std::move(blocks);
  c.backgroundMusicClip = MusicClipRef{0};
  return c;
}

class GameplayTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  GameplayTest() {
    engine.AddSystem(input);
    adNetwork.Attach(engine);
    InputSystem::Reset();
    PreferenceStore::SetInstance(&prefs);
    IngameViews::Install(&views);
    Random::Seed(1234);
  }
  ~GameplayTest() override {
    SetMusicLookup(nullptr);
    SetMusicPreparer(nullptr);
    IngameViews::Install(nullptr);
    InputSystem::Reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }
  // Runs frames until `seconds` of game time have passed (to the nearest frame).
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.5)); }
  template <class Done>
  bool RunUntil(Done done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
      if (done()) return true;
      engine.RunFrame(kDt);
    }
    return done();
  }
  Scene& scene() { return engine.activeScene(); }

  void EnablePhysics() { physics = std::make_unique<PhysicsWorld>(engine); }

  // The game's service holder from the shipped data with its clips (the trace names every sound
  // played). Its ads ask only the ad-unit network, for rewarded ads: no banner, no interstitial.
  void AddServices(Scene* target = nullptr) {
    static const SoundBank sounds;
    static const ServicesContentResult content = [] {
      ServicesContentResult r = LoadServicesContent(QUILLMOOR_DATA_DIR);
      r.content.sounds = &sounds;
      r.content.adRules.listRewardedAdType = {RewardedAdType::AD_UNIT_NETWORK};
      return r;
    }();
    ASSERT_TRUE(content.problems.empty()) << content.problems.front();
    AddServicesObject(target ? *target : scene(), content.content);
    SetMusicLookup([](MusicClipRef ref) { return &sounds.Music(ref.loop); });
  }
  // Whether the network fills rewarded loads: the holder has an ad ready a couple of frames after
  // it wakes (or after this call, when it is already up).
  void LetRewardedAdsFill(bool fill = true) { adNetwork.SetRewardedFill(fill); }
  CoinManager* coins() { return ServicesManager::Instance() ? ServicesManager::Instance()->CoinManager() : nullptr; }

  // Builds the Ingame scene with these records; the tutorial counts as seen unless told.
  void BuildIngame(std::vector<LevelConfiguration> levels, int testingLevel = 0, bool tutorialSeen = true,
                   Scene* target = nullptr) {
    if (tutorialSeen) prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    IngameSceneOptions options;
    options.levels = std::move(levels);
    options.testingLevel = testingLevel;
    BuildIngameScene(target ? *target : scene(), options);
  }
  // Builds the scene anew through the engine's scene load (as often as a test needs).
  void LoadIngame(std::vector<LevelConfiguration> levels, bool withServices = true) {
    engine.RegisterScene("Ingame", [this, levels, withServices](Scene& s) {
      if (withServices) AddServices(&s);
      BuildIngame(levels, 0, true, &s);
    });
    engine.LoadSceneNow("Ingame");
  }
  IngameManager& game() { return *IngameManager::Instance(); }
  PlayerController& ball() { return *PlayerController::Instance(); }
  PoolManager& pool() { return *PoolManager::Instance(); }
  std::vector<StackController*> Rings() { return pool().ListStackController(); }

  void Press() { Input::Queue({PointerEventKind::Down, {270.0f, 480.0f}}); }
  void Release() { Input::Queue({PointerEventKind::Up, {270.0f, 480.0f}}); }

  // Declared first so that they outlive the engine's scenes.
  PreferenceStore prefs;
  ViewRecorder views;
  TestAdNetwork adNetwork;
  InputSystem input;
  Engine engine;
  std::unique_ptr<PhysicsWorld> physics;  // destroyed before the engine
};

}  // namespace Quillmoor::testing
