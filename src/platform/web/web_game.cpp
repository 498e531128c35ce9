// WebGame: the systems in frame order (canvas input first), the preference store in the IndexedDB
// folder, the HTTP client over fetch, Web Audio, physics, notifications and sharing, the designer
// data packaged with the page, and the scenes. Members are declared in the order they are built,
// so they go in the reverse order, as the desktop's scopes have them.
#include "platform/web/web_game.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/http_system.h"
#include "app/preference_system.h"
#include "content/game_scenes.h"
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
#include "engine/render/gl/gl_render_system.h"
#include "engine/render/render_system.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/render_bridge/ui_render_bridge.h"
#include "engine/ui/ui_gallery.h"
#include "engine/ui/ui_system.h"
#include "platform/notifications/local_notifications.h"
#include "platform/share/share_sheet.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_notifications.h"
#include "platform/web/web_share.h"
#include "platform/web/web_storage.h"
#include "progression/preference_trace.h"
#include "services/leaderboard_manager.h"
#include "services/release_settings.h"

namespace Quillmoor {
namespace {

constexpr const char* kContentDir = "/data";  // packaged with the page
constexpr const char* kCacheDir = "/tmp/quillmoor-cache";

UiSystemOptions WebUiOptions() {
  UiSystemOptions o;
  o.regularFont = "/fonts/DejaVuSans.ttf";
  o.boldFont = "/fonts/DejaVuSans-Bold.ttf";
  return o;
}

}  // namespace

WebGameOptions ParseWebGameOptions(std::string_view query) {
  WebGameOptions o;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string value(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (key == "trace") {
      o.trace = value != "0";
    } else if (key == "seed") {
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
      if (!value.empty() && *end == '\0') o.seed = seed;
    } else if (key == "scene") {
      o.scene = value;
    }
  }
  return o;
}

struct WebGame::Parts {
  ServicesContentResult services;
  ReleaseSettings::LoadResult release;
  Engine engine;
  std::unique_ptr<WebCanvas> canvas;
  InputSystem input;
  UiSystem ui{WebUiOptions()};
  PreferenceStore prefs;
  PreferenceSystem prefSystem{prefs};
  WebStorage storage;
  HttpClient http;
  HttpSystem httpSystem{http};
  PhysicsWorld physics{engine};
  // Clips must outlive the audio output: bank first, output last.
  SoundBank sounds;
  AudioSystem audio;
  std::unique_ptr<WebAudioOutput> audioOutput;
  LocalNotifications notifications{NotificationPresentation::TraceOnly};
  ShareSheet share{SharePresentation::RecordOnly};
  std::unique_ptr<RenderSystem> renderer;
  std::unique_ptr<UiRenderBridge> uiBridge;

  ~Parts() {
    engine.Quit();
    // Scenes go while every system they talk to still exists; then the systems, then the engine.
    engine.Shutdown();
    if (renderer) renderer->SetUiPainter(nullptr);
    LeaderboardManager::SetHttpClient(nullptr);
    ShareSheet::SetInstance(nullptr);
    LocalNotifications::SetInstance(nullptr);
    AudioSource::SetMixer(nullptr);
    PreferenceStore::SetInstance(nullptr);
    ReleaseSettings::SetCurrent(nullptr);
  }
};

WebGame::WebGame() = default;
WebGame::~WebGame() {
  parts_.reset();
  Trace::Close();
}

std::unique_ptr<WebGame> WebGame::Start(const WebGameOptions& options, std::string& error) {
  if (options.seed) Random::Seed(*options.seed);
  // Trace lines reach the console whole: the page's stdout writes one console line per newline.
  if (options.trace && !Trace::Open("/dev/stdout")) {
    error = "cannot open the trace on the console";
    return nullptr;
  }
  const LevelDataResult& levels = CachedLevelData(kContentDir);
  if (!levels.ok) {
    error = levels.error;
    return nullptr;
  }
  std::unique_ptr<WebGame> game(new WebGame());
  game->parts_ = std::make_unique<Parts>();
  Parts& p = *game->parts_;
  p.services = LoadServicesContent(kContentDir);
  if (!p.services.problems.empty()) {
    error = p.services.problems.front();
    return nullptr;
  }
  const std::string dataDir = WebStorage::kDataDir;
  p.release = ReleaseSettings::Load(kContentDir, dataDir, [](const char* n) { return std::getenv(n); });
  for (const std::string& problem : p.release.problems) std::fprintf(stderr, "quillmoor: %s\n", problem.c_str());
  ReleaseSettings::SetCurrent(&p.release.settings);
  Engine& engine = p.engine;

  // The canvas polls first so its events reach the input system in the same frame.
  WebCanvas::OpenResult canvas = WebCanvas::Open();
  if (!canvas.canvas) {
    error = canvas.error;
    return nullptr;
  }
  p.canvas = std::move(canvas.canvas);
  engine.AddSystem(*p.canvas);
  engine.AddSystem(p.input);
  engine.AddSystem(p.ui);
  if (!p.ui.fontError().empty()) std::fprintf(stderr, "quillmoor: %s\n", p.ui.fontError().c_str());

  const std::string prefsPath = dataDir + "/preferences.txt";
  struct stat st;
  const bool hadPrefs = ::stat(prefsPath.c_str(), &st) == 0;
  const PreferenceOpenReport report = p.prefs.Open(prefsPath);
  if (report.outcome != PreferenceOpenOutcome::Loaded && hadPrefs && !report.message.empty()) {
    std::fprintf(stderr, "quillmoor: %s\n", report.message.c_str());
  }
  PreferenceStore::SetInstance(&p.prefs);
  p.prefs.SetWriteObserver(TracePreferenceWrite);
  // A save is only kept once the folder reaches IndexedDB.
  p.prefs.SetSaveObserver([] { WebStorage::Sync(); });
  engine.AddSystem(p.prefSystem);
  engine.AddSystem(p.storage);

  engine.AddSystem(p.httpSystem);
  LeaderboardManager::SetHttpClient(&p.http);

  engine.AddSystem(p.audio);
  AudioSource::SetMixer(&p.audio.mixer());
  WebAudioOutput::OpenResult audio = WebAudioOutput::Open(p.audio);
  if (audio.output) {
    p.audioOutput = std::move(audio.output);
    engine.AddSystem(*p.audioOutput);
  } else {
    std::fprintf(stderr, "quillmoor: no sound (%s)\n", audio.error.c_str());
  }

  const std::string notificationError = p.notifications.Open(dataDir + "/notifications.txt");
  if (!notificationError.empty()) std::fprintf(stderr, "quillmoor: %s\n", notificationError.c_str());
  p.notifications.SetPresenter(WebNotificationPresenter());
  LocalNotifications::SetInstance(&p.notifications);
  engine.AddSystem(p.notifications);
  p.share.SetPresenter(WebSharePresenter());
  ShareSheet::SetInstance(&p.share);
  ::mkdir("/tmp", 0755);
  ::mkdir(kCacheDir, 0755);
  SetAppCacheDirectory(kCacheDir);

  GlRenderSystemResult renderer = CreateGlRenderSystem(p.canvas->target());
  if (!renderer.system) {
    error = "cannot start the renderer (" + renderer.error + ")";
    return nullptr;
  }
  p.renderer = std::move(renderer.system);
  p.canvas->AttachRenderer(p.renderer.get());
  engine.AddSystem(*p.renderer);
  p.uiBridge = std::make_unique<UiRenderBridge>(p.ui);
  p.renderer->SetUiPainter(p.uiBridge.get());

  p.services.content.sounds = &p.sounds;
  p.services.content.release = &p.release.settings;
  GameScenesOptions scenes;
  scenes.levels = levels.levels;
  scenes.services = &p.services.content;
  RegisterGameScenes(engine, scenes);
  RegisterShowcaseScene(engine);
  RegisterUiGalleryScene(engine);

  const std::string first = options.scene.empty() ? kFirstGameSceneName : options.scene;
  if (!engine.IsSceneRegistered(first)) {
    error = "no scene named '" + first + "'";
    return nullptr;
  }
  // The services live on an object that survives every load; it is made with the first scene.
  AddServicesObject(engine.activeScene(), p.services.content);
  engine.LoadSceneNow(first);
  return game;
}

void WebGame::BackgroundTick(double nowSeconds) {
  // Animation frames stop while the page is hidden; the paused app still keeps its clocks, saves
  // and notifications going, as a phone's would in the background.
  if (parts_->engine.paused() && nowSeconds - lastNow_ >= kBackgroundTickSeconds * 0.9) Frame(nowSeconds);
}

void WebGame::Frame(double nowSeconds) {
  const double delta = lastNow_ < 0.0 ? 0.0 : nowSeconds - lastNow_;
  lastNow_ = nowSeconds;
  parts_->engine.RunFrame(delta);
}

}  // namespace Quillmoor
