// Fixture for view tests: a fresh engine with input, the UI system (1080x1920 screen unless told) and a
// memory-only preference store; the game's four scenes registered with the shipped designer data
// and a sound bank (so clicks reach the trace); an ad-unit network whose rewarded ads fill only
// when a test lets them, or on request the simulated ad networks with their overlay; helpers to
// run frames, open a scene, press a shown button by name, read texts and collect the trace.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ads/test_ad_network.h"
#include "builders/game_scenes.h"
#include "builders/services_object.h"
#include "designer_data/ad_data.h"
#include "designer_data/level_data.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/service_access.h"
#include "platform/ads/simulated_ads.h"
#include "progression/preference_keys.h"
#include "services/ad_overlay_view.h"
#include "sound/sound_bank.h"
#include "ui/ui_lookup.h"
#include "ui/view_manager.h"

namespace Quillmoor::testing {

class ViewsTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  explicit ViewsTest(glm::ivec2 screen = {1080, 1920}, bool bakeAhead = false) : ui(Options(screen, bakeAhead)) {
    InputSystem::Reset();
    engine.AddSystem(input);
    engine.AddSystem(ui);
    adNetwork.Attach(engine);
    PreferenceStore::SetInstance(&prefs);
    Random::Seed(4321);
    Input::Queue({PointerEventKind::Move, {-100.0f, -100.0f}});
  }
  ~ViewsTest() override {
    engine.RemoveSystem(ui);
    engine.RemoveSystem(input);
    InputSystem::Reset();
    if (tracing_) {
      Trace::Close();
      std::remove(tracePath_.c_str());
    }
  }

  static UiSystemOptions Options(glm::ivec2 screen, bool bakeAhead = false) {
    UiSystemOptions o;
    o.screenSize = screen;
    o.bakeAhead = bakeAhead;
    return o;
  }

  // The shipped data, read once per test program (with the ad rules, so the views keep the
  // banner's band as the game's do; no ad network is installed).
  static const ServicesContent& Content() {
    static SoundBank sounds;
    static const ServicesContent content = [] {
      ServicesContentResult r = LoadServicesContent(QUILLMOOR_DATA_DIR);
      EXPECT_TRUE(r.problems.empty()) << r.problems.front();
      const AdRulesResult rules = LoadAdRules(QUILLMOOR_DATA_DIR);
      EXPECT_TRUE(rules.ok) << rules.error;
      r.content.adRules = rules.rules;
      r.content.sounds = &sounds;
      return r.content;
    }();
    return content;
  }
  static const std::vector<LevelConfiguration>& Levels() {
    static const LevelDataResult data = LoadLevelData(QUILLMOOR_DATA_DIR);
    EXPECT_TRUE(data.ok) << data.error;
    return data.levels;
  }

  void RegisterScenes(bool autoplay = false) {
    GameScenesOptions options;
    options.levels = Levels();
    options.services = &Content();
    options.autoplay = autoplay;
    RegisterGameScenes(engine, options);
  }
  // Registers the scenes and opens `name` as the app does (then runs one frame).
  void Open(const std::string& name, bool autoplay = false) {
    RegisterScenes(autoplay);
    engine.LoadSceneNow(name);
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.5)); }
  template <class Done>
  bool RunUntil(Done done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
      if (done()) return true;
      engine.RunFrame(kDt);
    }
    return done();
  }

  // Opens the Ingame scene on saved level `level` (tutorial seen), every level record given
  // `seconds` to play when it is above 0, and runs until play has started.
  void OpenLevel(int level, bool autoplay = false, int seconds = 0) {
    prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    if (level > 0) prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, level);
    std::vector<LevelConfiguration> levels = Levels();
    if (seconds > 0) {
      for (LevelConfiguration& l : levels) l.minTimeToCompleteLevel = l.maxTimeToCompleteLevel = seconds;
    }
    GameScenesOptions options;
    options.levels = levels;
    options.services = &Content();
    options.autoplay = autoplay;
    RegisterGameScenes(engine, options);
    engine.LoadSceneNow("Ingame");
    Frames(1);
    ASSERT_TRUE(RunUntil([] { return IngameManager::Instance()->IngameState() == IngameState::Ingame_Playing; }, 1.0));
  }

  // Presses and releases the shown element called `name` in the next frame, as a script's click.
  bool Click(const std::string& name) {
    Relayout();
    const std::optional<glm::vec2> at = FindShownElementOnScreen(ui, name);
    if (!at) return false;
    Input::Queue({PointerEventKind::Down, *at});
    Input::Queue({PointerEventKind::Up, *at});
    Frames(1);
    return true;
  }
  bool Shown(const std::string& name) {
    Relayout();
    return FindShownElementOnScreen(ui, name).has_value();
  }
  // Lays the UI out as it stands now (the input step's layout predates this frame's updates).
  void Relayout() { ui.BuildShapes(ui.screenSize(), shapes_); }
  // The object called `name` (views first) is active in the hierarchy.
  bool Active(const std::string& name) {
    GameObject* o = engine.persistentScene().FindObject(name);
    if (!o) o = engine.activeScene().FindObject(name);
    return o && o->activeInHierarchy();
  }

  // Whether the test network fills rewarded loads: the holder has an ad ready a couple of frames
  // after it wakes (or after this call, when it is already up).
  void LetRewardedAdsFill(bool fill = true) { adNetwork.SetRewardedFill(fill); }
  // Runs frames until the holder has a rewarded ad ready.
  bool WaitForRewardedAd() {
    return RunUntil([] { return RewardedAdReady(); }, 0.5);
  }

  // The simulated ad networks and their overlay in place of the test network, as the app has
  // them, quick to start and always filling, so the banner is up about a second after the first
  // scene opens and a rewarded ad soon after. Call before Open.
  SimulatedAds& AttachAds() {
    adNetwork.Detach();
    SimulatedAdsConfig config;
    for (SimulatedNetworkSettings* s : {&config.adUnit, &config.placement}) {
      s->initLatency = 0.2;
      s->banner = {1.0, 0.3};
      s->interstitial = {1.0, 0.3};
      s->rewarded = {1.0, 0.3};
    }
    ads = std::make_unique<SimulatedAds>(config);
    ads->Attach(engine);
    AdOverlayView::Create(engine.persistentScene(), ads->screen());
    return *ads;
  }

  ViewManager& views() { return *ViewManager::Instance(); }
  // The text of the object called `name` in the persistent scene (where the views live).
  std::string TextOf(const std::string& name) {
    GameObject* o = engine.persistentScene().FindObject(name);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text() : std::string("<no text " + name + ">");
  }
  // The text of the object called `name` inside one view (names repeat across views).
  std::string TextIn(const Component* view, const std::string& name) {
    GameObject* o = view ? view->gameObject().FindChild(name) : nullptr;
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text() : std::string("<no text " + name + ">");
  }
  template <class T>
  T* Find(const std::string& name) {
    GameObject* o = engine.persistentScene().FindObject(name);
    if (!o) o = engine.activeScene().FindObject(name);
    return o ? o->GetComponent<T>() : nullptr;
  }

  void StartTrace() {
    // Test programs run side by side and the sanitizer's heap hands out the same addresses in each:
    // the process id keeps two programs off one file.
    tracePath_ = ::testing::TempDir() + "views_trace_" + std::to_string(::getpid()) + "_" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".jsonl";
    ASSERT_TRUE(Trace::Open(tracePath_));
    tracing_ = true;
  }
  // The trace so far: the file is closed to flush it, read into what came before, and reopened.
  std::string TraceText() {
    Trace::Close();
    std::ifstream in(tracePath_);
    std::stringstream s;
    s << in.rdbuf();
    traced_ += s.str();
    Trace::Open(tracePath_);
    return traced_;
  }
  // Trace lines of one event, in order.
  std::vector<std::string> TraceLines(const std::string& event) {
    std::vector<std::string> out;
    std::istringstream lines(TraceText());
    const std::string key = "\"event\":\"" + event + "\"";
    for (std::string line; std::getline(lines, line);) {
      if (line.find(key) != std::string::npos) out.push_back(line);
    }
    return out;
  }

  // Declared first so they outlive the engine's scenes.
  PreferenceStore prefs;
  TestAdNetwork adNetwork;
  std::unique_ptr<SimulatedAds> ads;  // null unless AttachAds
  InputSystem input;
  UiSystem ui;
  Engine engine;

 private:
  UiShapeList shapes_;
  std::string tracePath_;
  std::string traced_;
  bool tracing_ = false;
};

}  // namespace Quillmoor::testing
