// SoakGame: wiring in the order the app uses (input, the ad platform, the UI, physics), the
// shipped data, and the finger's part in the ad overlay.
#include "soak_game.h"

#include "builders/game_scenes.h"
#include "designer_data/ad_data.h"
#include "designer_data/level_data.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "progression/preference_keys.h"
#include "services/ad_overlay_view.h"
#include "ui/ui_lookup.h"

namespace Quillmoor::soak {
namespace {

// Both networks fill every request within a second; ads are short so that the run stays short.
SimulatedAdsConfig AdsConfig(std::uint64_t seed) {
  SimulatedAdsConfig c;
  for (SimulatedNetworkSettings* s : {&c.adUnit, &c.placement}) {
    s->initLatency = 0.3;
    s->banner = {1.0, 0.5};
    s->interstitial = {1.0, 0.8};
    s->rewarded = {1.0, 0.8};
    s->interstitialDuration = 2.0;
    s->interstitialClosableAfter = 1.0;
    s->rewardedDuration = 2.5;
  }
  c.seed = seed;
  return c;
}

constexpr glm::vec2 kPlayArea{540.0f, 1300.0f};

}  // namespace

SoakGame::SoakGame(const std::string& dataDir, std::uint64_t seed) : ads_(AdsConfig(seed)) {
  Random::Seed(seed);
  InputSystem::Reset();
  engine_.AddSystem(input_);
  ads_.Attach(engine_);  // after the input, before the UI: the overlay takes the tap first
  engine_.AddSystem(ui_);
  physics_ = std::make_unique<PhysicsWorld>(engine_);
  PreferenceStore::SetInstance(&prefs_);
  Input::Queue({PointerEventKind::Move, {-100.0f, -100.0f}});

  const LevelDataResult levels = LoadLevelData(dataDir);
  if (!levels.ok) problems_.push_back(levels.error);
  levels_ = levels.levels;
  ServicesContentResult services = LoadServicesContent(dataDir);
  problems_.insert(problems_.end(), services.problems.begin(), services.problems.end());
  content_ = std::move(services.content);
  const AdRulesResult rules = LoadAdRules(dataDir);
  if (!rules.ok) problems_.push_back(rules.error);
  content_.adRules = rules.rules;
}

SoakGame::~SoakGame() {
  // Scenes go while every system they talk to still exists; then the systems.
  engine_.Quit();
  engine_.Shutdown();
  physics_.reset();
  ads_.Detach();
  engine_.RemoveSystem(ui_);
  engine_.RemoveSystem(input_);
  InputSystem::Reset();
  PreferenceStore::SetInstance(nullptr);
}

void SoakGame::Start() {
  AdOverlayView::Create(engine_.persistentScene(), ads_.screen());
  GameScenesOptions options;
  options.levels = levels_;
  options.services = &content_;
  options.autoplay = true;
  RegisterGameScenes(engine_, options);
  engine_.LoadSceneNow(kFirstGameSceneName);
  Step();
}

void SoakGame::Step() {
  AdScreen& screen = ads_.screen();
  if (!screen.IsShowing()) closePressed_ = false;
  const bool interstitial = screen.current().format == AdFormat::Interstitial;
  if (screen.IsShowing() && !closePressed_ && (interstitial ? screen.CloseAvailable() : screen.Finished())) {
    // The overlay goes in the frame after the tap.
    if (const std::optional<glm::vec2> at = ads_.FindElement(AdScreen::kCloseButtonName)) {
      Input::Queue({PointerEventKind::Down, *at});
      Input::Queue({PointerEventKind::Up, *at});
      closePressed_ = true;
      ++(interstitial ? adsSeen_.interstitialsClosed : adsSeen_.rewardedWatched);
    }
  }
  engine_.RunFrame(kDt);
  ++frames_;
}

bool SoakGame::Shown(const std::string& name) {
  if (AdShowing()) return false;  // the overlay covers the game and takes every press
  ui_.BuildShapes(ui_.screenSize(), shapes_);
  return FindShownElementOnScreen(ui_, name).has_value();
}

bool SoakGame::Click(const std::string& name) {
  if (!Shown(name)) return false;
  const glm::vec2 at = *FindShownElementOnScreen(ui_, name);
  Input::Queue({PointerEventKind::Down, at});
  Input::Queue({PointerEventKind::Up, at});
  Step();
  return true;
}

void SoakGame::Press() { Input::Queue({PointerEventKind::Down, kPlayArea}); }
void SoakGame::Release() { Input::Queue({PointerEventKind::Up, kPlayArea}); }

}  // namespace Quillmoor::soak
