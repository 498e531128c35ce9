// Wiring of one run: systems in frame order (window input first), the preference store, the
// HTTP client, audio, physics, notifications and sharing, designer data and the scenes.
#include "app/game_app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/http_system.h"
#include "app/paths.h"
#include "app/preference_system.h"
#include "content/ad_data.h"
#include "content/ads_object.h"
#include "content/demo_scene.h"
#include "content/game_scenes.h"
#include "content/ingame_scene.h"
#include "content/level_data.h"
#include "content/meshes/tower_showcase.h"
#include "content/services_object.h"
#include "content/sound_bank.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/render_bridge/ui_render_bridge.h"
#include "engine/ui/ui_gallery.h"
#include "engine/ui/ui_system.h"
#include "platform/ads/simulated_ads.h"
#include "platform/headless/headless_runner.h"
#include "platform/notifications/local_notifications.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_url.h"
#include "platform/share/share_sheet.h"
#include "progression/preference_keys.h"
#include "progression/preference_trace.h"
#include "services/ad_overlay_view.h"
#include "services/leaderboard_manager.h"
#include "services/release_settings.h"
#include "ui/ui_lookup.h"
#include "ui/view_support.h"

namespace Quillmoor {
namespace {

constexpr int kUsageError = 2;
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

// --pref KEY=VALUE: the key's type decides; an unknown key is an integer when the value is one.
bool ApplyPreferenceOverride(PreferenceStore& store, const std::string& assignment) {
  const std::size_t eq = assignment.find('=');
  const std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  std::optional<PreferenceValueType> type = FindPreferenceKeyType(key);
  char* end = nullptr;
  const long asInt = std::strtol(value.c_str(), &end, 10);
  const bool isInt = !value.empty() && end == value.c_str() + value.size() && asInt >= INT32_MIN && asInt <= INT32_MAX;
  if (!type) type = isInt ? PreferenceValueType::Integer : PreferenceValueType::String;
  if (*type == PreferenceValueType::Integer) {
    if (!isInt) {
      std::fprintf(stderr, "quillmoor: --pref %s wants a whole number, got '%s'\n", key.c_str(), value.c_str());
      return false;
    }
    store.SetInt(key, static_cast<std::int32_t>(asInt));
  } else {
    store.SetString(key, value);
  }
  return true;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Every designer-data problem, one line each; used by --check-data.
int CheckData(const std::string& contentDir) {
  std::vector<std::string> problems = CheckLevelDataFile(contentDir);
  for (std::string& p : LoadServicesContent(contentDir, true).problems) problems.push_back(std::move(p));
  const AdRulesResult adRules = LoadAdRules(contentDir);
  if (!adRules.ok) problems.push_back(adRules.error);
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (problems.empty()) std::printf("quillmoor: designer data in %s is consistent\n", contentDir.c_str());
  return problems.empty() ? 0 : kUsageError;
}

}  // namespace

int RunGame(const AppOptions& options, const char* argv0) {
  if (options.seed) Random::Seed(*options.seed);
  const std::string contentDir = options.contentDir.empty() ? DefaultContentDir(argv0) : options.contentDir;
  if (options.checkData) return CheckData(contentDir);

  std::string error;
  const std::string dataDir = ResolveDataDir(options.dataDir, error);
  if (dataDir.empty()) {
    std::fprintf(stderr, "quillmoor: %s\n", error.c_str());
    return kUsageError;
  }
  const std::string cacheDir = ResolveCacheDir(options.dataDir, error);
  if (cacheDir.empty()) {
    std::fprintf(stderr, "quillmoor: %s\n", error.c_str());
    return kUsageError;
  }

  InputScript script;
  if (!options.inputFile.empty()) {
    std::string text;
    if (!ReadFile(options.inputFile, text)) {
      std::fprintf(stderr, "quillmoor: cannot read input script %s\n", options.inputFile.c_str());
      return kUsageError;
    }
    ScriptParseResult parsed = ParseInputScript(text);
    if (!parsed.ok) {
      std::fprintf(stderr, "quillmoor: %s: %s\n", options.inputFile.c_str(), parsed.error.c_str());
      return kUsageError;
    }
    script = std::move(parsed.script);
  }
  const bool headless = options.headless;
  // A screenshot is of the 30th frame unless --frames or the script's quit says otherwise.
  const long frames = options.frames < 0 && !options.screenshotFile.empty() && !script.hasQuit ? 30 : options.frames;
  if (headless && frames < 0 && !script.hasQuit) {
    std::fprintf(stderr, "quillmoor: a headless run needs --frames N or a quit line in its --input script\n");
    return kUsageError;
  }
  if (!headless && !options.inputFile.empty()) {
    std::fprintf(stderr, "quillmoor: --input drives headless runs only (add --headless)\n");
    return kUsageError;
  }

  // Designer data first: a refused file names file, field and reason, and the game does not start.
  const LevelDataResult& levels = CachedLevelData(contentDir);
  if (!levels.ok) {
    std::fprintf(stderr, "quillmoor: %s\n", levels.error.c_str());
    return kUsageError;
  }
  ServicesContentResult services = LoadServicesContent(contentDir);
  if (!services.problems.empty()) {
    for (const std::string& p : services.problems) std::fprintf(stderr, "quillmoor: %s\n", p.c_str());
    return kUsageError;
  }
  const AdRulesResult adRules = LoadAdRules(contentDir);
  if (!adRules.ok) {
    std::fprintf(stderr, "quillmoor: %s\n", adRules.error.c_str());
    return kUsageError;
  }
  services.content.adRules = adRules.rules;
  ReleaseSettings::LoadResult release = ReleaseSettings::Load(contentDir, dataDir, [](const char* n) { return std::getenv(n); });
  for (const std::string& p : release.problems) std::fprintf(stderr, "quillmoor: %s\n", p.c_str());
  ReleaseSettings::SetCurrent(&release.settings);
  // The simulated ad networks outlive the engine and every wrapper that talks to them.
  std::vector<std::string> adProblems;
  SimulatedAdsConfig adsConfig = SimulatedAdsConfigFrom(release.settings, adProblems);
  for (const std::string& p : adProblems) std::fprintf(stderr, "quillmoor: %s\n", p.c_str());
  adsConfig.seed = Random::NextSeed();
  SimulatedAds ads(adsConfig);

  if (!options.traceFile.empty() && !Trace::Open(options.traceFile)) {
    std::fprintf(stderr, "quillmoor: cannot write trace file %s\n", options.traceFile.c_str());
    return kUsageError;
  }

  int status = 0;
  {
    Engine engine;

    // The window polls first so its events reach the input system in the same frame.
    GameWindow window;
    if (!headless) {
      WindowOptions wo;
      wo.width = options.windowWidth;
      wo.height = options.windowHeight;
      window = OpenGameWindow(wo);
      if (!window.window) {
        std::fprintf(stderr, "quillmoor: %s\n", window.error.c_str());
        return kUsageError;
      }
      engine.AddSystem(*window.window);
    }
    InputSystem input;
    engine.AddSystem(input);
    ads.Attach(engine);
    UiSystem ui;
    if (!headless) ui.SetScreenSize({options.windowWidth, options.windowHeight});
    engine.AddSystem(ui);
    if (!ui.fontError().empty()) std::fprintf(stderr, "quillmoor: %s\n", ui.fontError().c_str());

    PreferenceStore prefs;
    const std::string prefsPath = dataDir + "/preferences.txt";
    std::error_code ec;
    const bool hadPrefs = std::filesystem::exists(prefsPath, ec);
    const PreferenceOpenReport report = prefs.Open(prefsPath);
    // A first start has nothing to report; a damaged file does.
    if (report.outcome != PreferenceOpenOutcome::Loaded && hadPrefs && !report.message.empty()) {
      std::fprintf(stderr, "quillmoor: %s\n", report.message.c_str());
    }
    PreferenceStore::SetInstance(&prefs);
    prefs.SetWriteObserver(TracePreferenceWrite);
    PreferenceSystem prefSystem(prefs);
    engine.AddSystem(prefSystem);
    for (const std::string& p : options.prefs) {
      if (!ApplyPreferenceOverride(prefs, p)) return kUsageError;
    }

    HttpClient http;
    HttpSystem httpSystem(http);
    engine.AddSystem(httpSystem);
    LeaderboardManager::SetHttpClient(&http);

    PhysicsWorld physics(engine);

    // Clips must outlive the audio device's thread: bank first, device last.
    SoundBank sounds;
    AudioSystem audio;
    engine.AddSystem(audio);
    AudioSource::SetMixer(&audio.mixer());
    SdlAudioDevice::OpenResult device;
    if (!headless) {
      device = SdlAudioDevice::Open(audio.mixer());
      if (device.device) {
        audio.SetDevicePulls(true);
      } else {
        std::fprintf(stderr, "quillmoor: no sound (%s)\n", device.error.c_str());
      }
    }

    LocalNotifications notifications(headless ? NotificationPresentation::TraceOnly : NotificationPresentation::Desktop);
    const std::string notificationError = notifications.Open(dataDir + "/notifications.txt");
    if (!notificationError.empty()) std::fprintf(stderr, "quillmoor: %s\n", notificationError.c_str());
    LocalNotifications::SetInstance(&notifications);
    engine.AddSystem(notifications);
    ShareSheet share(headless ? SharePresentation::RecordOnly : SharePresentation::Desktop);
    ShareSheet::SetInstance(&share);
    SetAppCacheDirectory(cacheDir);

    std::unique_ptr<RenderSystem> nullRenderer;
    if (headless) {
      nullRenderer = CreateNullRenderSystem(kReferenceWidth, kReferenceHeight);
      engine.AddSystem(*nullRenderer);
    } else {
      engine.AddSystem(*window.renderer);
    }
    UiRenderBridge uiBridge(ui);
    (headless ? *nullRenderer : *window.renderer).SetUiPainter(&uiBridge);

    services.content.sounds = &sounds;
    services.content.release = &release.settings;
    GameScenesOptions scenes;
    scenes.levels = levels.levels;
    scenes.services = &services.content;
    scenes.autoplay = options.autoplay;
    RegisterGameScenes(engine, scenes);
    if (!headless) SetUrlOpener([](const std::string& url) { OpenUrlWithSystem(url); });
    RegisterDemoScene(engine);
    RegisterShowcaseScene(engine);
    RegisterUiGalleryScene(engine);

    const std::string first = options.scene.empty() ? kFirstGameSceneName : options.scene;
    if (!engine.IsSceneRegistered(first)) {
      std::fprintf(stderr, "quillmoor: no scene named '%s'\n", first.c_str());
      return kUsageError;
    }
    // Every game scene carries the service holder and the view manager (the first copy survives).
    AdOverlayView::Create(engine.persistentScene(), ads.screen());
    engine.LoadSceneNow(first);

    if (headless) {
      HeadlessOptions run;
      run.frames = frames;
      run.dt = options.dt;
      run.script = std::move(script);
      // The ad screen comes first: while it is up the game (and its UI layout) stands still.
      run.findElement = [&ads](const std::string& name) {
        if (auto at = ads.FindElement(name)) return at;
        return FindShownElementCenter(name);
      };
      HeadlessRunner runner(engine);
      const HeadlessResult result = runner.Run(run);
      if (!result.ok) {
        std::fprintf(stderr, "quillmoor: %s: %s\n", options.inputFile.c_str(), result.error.c_str());
        status = kUsageError;
      }
      if (status == 0 && !options.screenshotFile.empty()) {
        const CaptureResult shot = nullRenderer->CaptureScreen(options.screenshotFile);
        if (!shot.ok) {
          std::fprintf(stderr, "quillmoor: screenshot failed: %s\n", shot.error.c_str());
          status = kUsageError;
        }
      }
    } else {
      WindowLoopOptions loop;
      loop.frames = frames;
      loop.screenshotPath = options.screenshotFile;
      const WindowLoopResult result = RunWindowLoop(engine, *window.window, loop);
      if (!options.screenshotFile.empty() && !result.capture.ok) {
        std::fprintf(stderr, "quillmoor: screenshot failed: %s\n", result.capture.error.c_str());
        status = kUsageError;
      }
    }
    engine.Quit();

    // Scenes go while every system they talk to still exists; then the systems, then the engine.
    engine.Shutdown();
    SetUrlOpener(nullptr);
    ads.Detach();
    (headless ? *nullRenderer : *window.renderer).SetUiPainter(nullptr);
    LeaderboardManager::SetHttpClient(nullptr);
    ShareSheet::SetInstance(nullptr);
    LocalNotifications::SetInstance(nullptr);
    AudioSource::SetMixer(nullptr);
    PreferenceStore::SetInstance(nullptr);
  }
  ReleaseSettings::SetCurrent(nullptr);
  Trace::Close();
  return status;
}

}  // namespace Quillmoor
