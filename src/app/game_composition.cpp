// The shared wiring: designer data, release settings and ads first (they outlive the engine), then
// the engine's systems in frame order, then the scenes. Members of Parts go in the reverse of their
// order once the scenes are gone (the ads, built later in a start in steps, still outlive the engine).
#include "app/game_composition.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/http_system.h"
#include "app/preference_system.h"
#include "builders/ads_object.h"
#include "builders/game_scenes.h"
#include "builders/services_object.h"
#include "builders/view_templates.h"
#include "designer_data/ad_data.h"
#include "designer_data/designer_data.h"
#include "designer_data/level_data.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/storage/durable_file.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/icons.h"
#include "engine/ui/picture_warmer.h"
#include "engine/ui/render_bridge/ui_render_bridge.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_gallery.h"
#include "gameplay/service_access.h"
#include "platform/ads/simulated_ads.h"
#include "platform/http/http_client.h"
#include "progression/preference_keys.h"
#include "progression/preference_trace.h"
#include "services/ad_overlay_view.h"
#include "services/leaderboard_manager.h"
#include "services/release_settings.h"
#include "sound/sound_bank.h"
#include "ui/loading_manager.h"
#include "ui/loading_view_controller.h"
#include "ui/save_notice_view.h"
#include "ui/ui_lookup.h"

namespace Quillmoor {
namespace {

void Warn(const std::string& line) { std::fprintf(stderr, "quillmoor: %s\n", line.c_str()); }

// KEY=VALUE: the key's type decides; an unknown key is an integer when the value is one.
bool ApplyPreferenceOverride(PreferenceStore& store, const std::string& assignment, std::string& error) {
  const std::size_t eq = assignment.find('=');
  const std::string key = assignment.substr(0, eq), value = eq == std::string::npos ? "" : assignment.substr(eq + 1);
  std::optional<PreferenceValueType> type = FindPreferenceKeyType(key);
  char* end = nullptr;
  const long asInt = std::strtol(value.c_str(), &end, 10);
  const bool isInt = !value.empty() && end == value.c_str() + value.size() && asInt >= INT32_MIN && asInt <= INT32_MAX;
  if (!type) type = isInt ? PreferenceValueType::Integer : PreferenceValueType::String;
  if (*type == PreferenceValueType::Integer) {
    if (!isInt) {
      error = "--pref " + key + " wants a whole number, got '" + value + "'";
      return false;
    }
    store.SetInt(key, static_cast<std::int32_t>(asInt));
  } else {
    store.SetString(key, value);
  }
  return true;
}

SimulatedAdsConfig AdsConfig(const ReleaseSettings& release, std::uint64_t seed) {
  std::vector<std::string> problems;
  SimulatedAdsConfig config = SimulatedAdsConfigFrom(release, problems);
  for (const std::string& p : problems) Warn(p);
  config.seed = seed;
  return config;
}

}  // namespace

struct GameComposition::Parts {
  Parts(const GameBackend& b, const GameRunOptions& o)
      : backend(b),
        options(o),
        adsSeed(Random::NextSeed()),
        ui(b.ui),
        sounds(b.soundsInBackground ? SoundBankBuild::kInBackground : SoundBankBuild::kNow),
        notifications(b.notifications),
        share(b.share),
        uiBridge(ui) {}

  ~Parts() {
    // A run that never opened its first scene ends without saving anything.
    if (started && !quit) engine.Quit();
    // Scenes go while every system they talk to still exists; then the systems, then the engine.
    engine.Shutdown();
    SetUrlOpener(nullptr);
    if (ads) ads->Detach();
    backend.renderer->SetUiPainter(nullptr);
    LeaderboardManager::SetHttpClient(nullptr);
    ShareSheet::SetInstance(nullptr);
    LocalNotifications::SetInstance(nullptr);
    AudioSource::SetMixer(nullptr);
    SetMusicLookup(nullptr);
    SetMusicPreparer(nullptr);
    PreferenceStore::SetInstance(nullptr);
    ReleaseSettings::SetCurrent(nullptr);
  }

  GameBackend backend;
  GameRunOptions options;
  // Filled once the designer data is read (first thing in Compose, a step of a start in steps).
  ServicesContentResult services;
  std::vector<LevelConfiguration> levels;
  ReleaseSettings::LoadResult release;
  // Drawn where the ads were always built, so a seeded run's draws do not depend on when they are.
  std::uint64_t adsSeed;
  // The simulated ad networks outlive the engine and every wrapper that talks to them. Built with
  // the release settings (a start in steps reads those after its first frame).
  std::optional<SimulatedAds> ads;
  Engine engine;
  InputSystem input;
  UiSystem ui;
  PreferenceStore prefs;
  PreferenceSystem prefSystem{prefs};
  HttpClient http;
  HttpSystem httpSystem{http};
  PhysicsWorld physics{engine};
  // Clips must outlive the sound output: bank first, output last.
  SoundBank sounds;
  AudioSystem audio;
  std::unique_ptr<EngineSystem> soundOutput;
  LocalNotifications notifications;
  ShareSheet share;
  UiRenderBridge uiBridge;
  bool started = false;
  bool quit = false;
  // A start in steps: the next step, and the loading view shown until the first scene opens.
  int startStep = 0;
  bool startFailed = false;
  float startWaited = 0.0f;  // the bar's share shown for the backend's wait
  int bakeSlices = 0;        // slices of the first views' glyphs baked so far
  Weak<GameObject> startCanvas;
  Weak<GameObject> startBall;  // hidden until painted: painting it would hold the first frame back
  LoadingViewController* startView = nullptr;
};

GameComposition::GameComposition() = default;
GameComposition::~GameComposition() = default;

Engine& GameComposition::engine() { return parts_->engine; }

std::string GameComposition::Quit() {
  Parts& p = *parts_;
  if (p.started && !p.quit) {
    p.quit = true;
    p.engine.Quit();
  }
  return p.prefs.HasUnsavedChanges() ? p.prefs.LastSaveError() : std::string();
}
UiSystem& GameComposition::ui() { return parts_->ui; }

std::optional<glm::vec2> GameComposition::FindElement(std::string_view name) const {
  if (parts_->ads) {
    if (std::optional<glm::vec2> at = parts_->ads->FindElement(name)) return at;
  }
  return FindShownElementOnScreen(parts_->ui, std::string(name));
}

namespace {

// Designer data, read and checked as --check-data does: a refused file or a broken rule names
// file, field and reason, and the game does not start.
bool ReadDesignerData(const std::string& contentDir, ServicesContentResult& services,
                      std::vector<LevelConfiguration>& levels, std::vector<std::string>& problems) {
  DesignerDataResult data = LoadDesignerData(contentDir);
  if (!data.problems.empty()) {
    problems = std::move(data.problems);
    return false;
  }
  services = ServicesContentResult{std::move(data.services), {}};
  levels = std::move(data.levels);
  return true;
}

}  // namespace

// Everything up to the scenes: release settings, ads and the engine's systems in frame order. In
// a start in steps the release settings with the ads, and the sound output, join later, each in
// its place in the frame order.
GameComposition::Result GameComposition::Begin(const GameBackend& backend, const GameRunOptions& options,
                                               bool inSteps) {
  Result result;
  std::unique_ptr<GameComposition> game(new GameComposition());
  game->parts_ = std::make_unique<Parts>(backend, options);
  Parts& p = *game->parts_;
  Engine& engine = p.engine;

  if (backend.window) engine.AddSystem(*backend.window);
  engine.AddSystem(p.input);
  engine.AddSystem(p.ui);
  if (!inSteps) game->ReadReleaseSettings();
  if (!p.ui.fontError().empty()) Warn(p.ui.fontError());

  const std::string prefsPath = backend.dataDir + "/preferences.txt";
  const bool hadPrefs = FileExists(prefsPath);
  const PreferenceOpenReport report = p.prefs.Open(prefsPath);
  // A first start has nothing to report; a damaged file does.
  if (report.outcome != PreferenceOpenOutcome::Loaded && hadPrefs && !report.message.empty()) Warn(report.message);
  PreferenceStore::SetInstance(&p.prefs);
  p.prefs.SetWriteObserver(TracePreferenceWrite);
  if (backend.preferencesSaved) p.prefs.SetSaveObserver(backend.preferencesSaved);
  engine.AddSystem(p.prefSystem);
  if (backend.preferenceStorage) engine.AddSystem(*backend.preferenceStorage);
  for (const std::string& assignment : options.prefs) {
    std::string error;
    if (!ApplyPreferenceOverride(p.prefs, assignment, error)) {
      result.problems.push_back(error);
      return result;
    }
  }

  engine.AddSystem(p.httpSystem);
  LeaderboardManager::SetHttpClient(&p.http);

  engine.AddSystem(p.audio);
  AudioSource::SetMixer(&p.audio.mixer());
  p.sounds.SetMixer(&p.audio.mixer());
  if (!inSteps) game->OpenSound();

  const std::string notificationError = p.notifications.Open(backend.dataDir + "/notifications.txt");
  if (!notificationError.empty()) Warn(notificationError);
  if (backend.notificationPresenter.show) p.notifications.SetPresenter(backend.notificationPresenter);
  LocalNotifications::SetInstance(&p.notifications);
  engine.AddSystem(p.notifications);
  if (backend.sharePresenter) p.share.SetPresenter(backend.sharePresenter);
  ShareSheet::SetInstance(&p.share);
  SetAppCacheDirectory(backend.cacheDir);

  engine.AddSystem(*backend.renderer);
  backend.renderer->SetUiPainter(&p.uiBridge);
  result.game = std::move(game);
  return result;
}

void GameComposition::ReadReleaseSettings() {
  Parts& p = *parts_;
  p.release = ReleaseSettings::Load(p.backend.contentDir, p.backend.dataDir, [](const char* n) { return std::getenv(n); });
  for (const std::string& problem : p.release.problems) Warn(problem);
  if (!p.backend.storeUrlFallback.empty()) {
    p.release.settings.SetDefault(ReleaseSettings::kStoreUrl, p.backend.storeUrlFallback);
  }
  ReleaseSettings::SetCurrent(&p.release.settings);
  p.ads.emplace(AdsConfig(p.release.settings, p.adsSeed));
  // After the input, before the UI: an ad's overlay takes the tap first.
  p.ads->Attach(p.engine, &p.ui);
}

void GameComposition::OpenSound() {
  Parts& p = *parts_;
  if (!p.backend.openSound) return;
  SoundOutputResult sound = p.backend.openSound(p.audio);
  if (sound.output) {
    p.soundOutput = std::move(sound.output);
    p.engine.InsertSystemBefore(*p.soundOutput, p.notifications);
  } else {
    Warn("no sound (" + sound.error + ")");
  }
}

bool GameComposition::RegisterScenes(std::vector<std::string>& problems) {
  Parts& p = *parts_;
  Engine& engine = p.engine;
  p.services.content.sounds = &p.sounds;
  p.services.content.release = &p.release.settings;
  GameScenesOptions scenes;
  scenes.levels = std::move(p.levels);
  scenes.services = &p.services.content;
  scenes.autoplay = p.options.autoplay;
  if (p.options.autoplayGoesOn) {
    // The composition owns the engine and so outlives every scene the bot is in.
    const GameComposition* self = this;
    scenes.autoplayFinder = [self](std::string_view name) { return self->FindElement(name); };
  }
  RegisterGameScenes(engine, scenes);
  if (p.backend.urlOpener) SetUrlOpener(p.backend.urlOpener);
  if (p.backend.registerExtraScenes) p.backend.registerExtraScenes(engine);
  RegisterUiGalleryScene(engine);

  const std::string first = FirstScene();
  if (!engine.IsSceneRegistered(first)) {
    problems.push_back("no scene named '" + first + "'");
    return false;
  }
  return true;
}

std::string GameComposition::FirstScene() const {
  return parts_->options.firstScene.empty() ? kFirstGameSceneName : parts_->options.firstScene;
}

bool GameComposition::BakeFirstViews() {
  // Each frame of the start costs the browser its own drawing besides the step: a few long slices
  // bring the first scene sooner than many short ones, and a slice this long still leaves the
  // loading view moving (the designer data's step before it is longer).
  constexpr std::chrono::microseconds kSlice{60000};
  Parts& p = *parts_;
  const ViewTemplates& templates = ViewTemplates::Get(ShowsBanner(&p.services.content));
  std::array<const GameObject*, 3> roots{};
  std::size_t n = 0;
  for (ViewType type : ViewsOfScene(FirstScene())) {
    if (const Prefab* view = templates.Of(type); view && n < roots.size()) roots[n++] = &view->Template();
  }
  return p.ui.BakeAhead(std::span<const GameObject* const>(roots.data(), n), kSlice);
}

bool GameComposition::PaintFirstViewPictures() const {
  // Pictures are painted whole, tens of milliseconds each on a slow phone: a slice with room for
  // two keeps the loading view moving without a frame a picture.
  constexpr std::chrono::microseconds kSlice{60000};
  const std::span<const ViewType> views = ViewsOfScene(FirstScene());
  // The banner's band moves a view's parts, not its pictures: the templates without it serve
  // before the designer data says which are used.
  const Prefab* view = views.empty() ? nullptr : ViewTemplates::Get(/*keepBannerBand*/ false).Of(views.front());
  if (!view) return false;
  const GameObject* root = &view->Template();
  return PaintPicturesAhead(std::span<const GameObject* const>(&root, 1), kSlice);
}

void GameComposition::OpenFirstScene() {
  Parts& p = *parts_;
  // The overlay sits on the persistent scene, above every view of every scene.
  AdOverlayView::Create(p.engine.persistentScene(), p.ads->screen());
  SaveNoticeView::Create(p.engine.persistentScene());
  p.engine.LoadSceneNow(FirstScene());
  p.started = true;
}

GameComposition::Result GameComposition::Compose(const GameBackend& backend, const GameRunOptions& options) {
  Result result;
  ServicesContentResult services;
  std::vector<LevelConfiguration> levels;
  if (!ReadDesignerData(backend.contentDir, services, levels, result.problems)) return result;
  result = Begin(backend, options, /*inSteps*/ false);
  if (!result.game) return result;
  Parts& p = *result.game->parts_;
  p.physics.WarmUp();
  p.services = std::move(services);
  p.levels = std::move(levels);
  if (!result.game->RegisterScenes(result.problems)) {
    result.game.reset();
    return result;
  }
  result.game->OpenFirstScene();
  p.startStep = kStartSteps;
  return result;
}

GameComposition::Result GameComposition::StartInSteps(const GameBackend& backend, const GameRunOptions& options) {
  Result result = Begin(backend, options, /*inSteps*/ true);
  if (!result.game) return result;
  Parts& p = *result.game->parts_;
  // The same loading view every scene change shows, on a canvas of its own until the first scene.
  Canvas& canvas = CreateCanvas(p.engine.persistentScene(), "StartCanvas", SaveNoticeView::kSortingOrder - 1,
                                /*withEventSystem*/ false);
  p.startCanvas = &canvas.gameObject();
  GameObject* view = LoadingViewTemplate().Instantiate(&canvas.gameObject());
  p.startView = view ? view->GetComponent<LoadingViewController>() : nullptr;
  if (GameObject* ball = view ? view->FindChild("Ball") : nullptr; ball && !IconSprite(Icon::Ball)->painted()) {
    ball->SetActive(false);
    p.startBall = ball;
  }
  if (p.startView) {
    p.startView->OnShow();
    p.startView->SetLoadingAmount(0.0f);
  }
  return result;
}

void GameComposition::ShowStartBallOncePainted() {
  GameObject* ball = parts_->startBall.Get();
  if (ball && !ball->activeSelf() && IconSprite(Icon::Ball)->painted()) ball->SetActive(true);
}

// Out of line: a browser compiles its code a function at a time, at the first call, and the
// frame that first shows the loading view runs no step; with the steps folded into the caller it
// would wait for all of them to be compiled.
[[gnu::noinline]] GameComposition::StartStep GameComposition::NextStartStep(std::vector<std::string>& problems) {
  Parts& p = *parts_;
  if (p.startFailed) return StartStep::kFailed;
  ShowStartBallOncePainted();
  if (p.startStep >= kStartSteps) return StartStep::kDone;
  const int step = p.startStep++;
  bool ok = true;
  switch (step) {
    case 0:
      // The loading view needs neither: its first frame does not wait for the JSON parser. One
      // step, as a step more would be a frame more before Home.
      ReadReleaseSettings();
      OpenSound();
      break;
    case 1: p.physics.Prepare(); break;
    case 2: p.physics.WarmUp(); break;
    case 3:
      // The view the first scene opens with draws its pictures in its first frame: they are
      // painted here, while the designer data may still be arriving, a slice a time.
      if (PaintFirstViewPictures()) --p.startStep;
      break;
    case 4: ok = ReadDesignerData(p.backend.contentDir, p.services, p.levels, problems); break;
    case 5: ok = RegisterScenes(problems); break;
    case 6:
      // The step comes again until its glyphs are in: the first scene's first frames then draw without baking.
      if (BakeFirstViews()) {
        --p.startStep;
        ++p.bakeSlices;
      }
      break;
    default:
      if (GameObject* canvas = p.startCanvas.Get()) p.engine.DestroyNow(canvas);
      p.startView = nullptr;
      OpenFirstScene();
      return StartStep::kDone;
  }
  if (!ok) {
    p.startFailed = true;
    return StartStep::kFailed;
  }
  // The steps before the data leave the bar to the backend's wait.
  if (p.startView && p.startStep > kFirstStepReadingData) {
    float done = static_cast<float>(p.startStep - kFirstStepReadingData) / (kStartSteps - kFirstStepReadingData);
    // Each slice of a step that comes again moves the bar on, less each time.
    if (p.startStep == step) done += (1.0f - std::pow(0.8f, static_cast<float>(p.bakeSlices))) / (kStartSteps - kFirstStepReadingData);
    p.startView->SetLoadingAmount(p.startWaited + (1.0f - p.startWaited) * done);
  }
  return StartStep::kGoing;
}

bool GameComposition::NextStartStepReadsData() const { return parts_->startStep >= kFirstStepReadingData; }

bool GameComposition::NextStartStepOpensScene() const { return parts_->startStep == kStartSteps - 1; }

void GameComposition::ShowStartProgress(float amount) {
  Parts& p = *parts_;
  ShowStartBallOncePainted();
  if (p.startStep > kFirstStepReadingData) return;
  p.startWaited = std::clamp(amount, 0.0f, 1.0f);
  if (p.startView) p.startView->SetLoadingAmount(p.startWaited);
}

}  // namespace Quillmoor
