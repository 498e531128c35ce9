// WebGame: the browser's pieces for GameComposition: the canvas (input first) and its WebGL2
// renderer, Web Audio, the preference folder copied to IndexedDB, the Notification and Web Share
// presenters, links in a new tab, and the designer data packaged with the page.
#include "app/web/web_game.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_composition.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/render/render_system.h"
#include "platform/device/device_feedback.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_content.h"
#include "platform/web/web_notifications.h"
#include "platform/web/web_png_writer.h"
#include "platform/web/web_share.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_trace.h"
#include "services/leaderboard_manager.h"
#include "services/services_manager.h"

namespace Quillmoor {
namespace {

constexpr const char* kContentDir = "/data";  // packaged with the page
constexpr const char* kCacheDir = "/tmp/quillmoor-cache";

// The page brings fonts cut down to the loading view's letters; the whole ones come with the
// designer data (WebContent).
constexpr const char* kRegularFont = "/fonts/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/fonts/DejaVuSans-Bold.ttf";
// The download's share of the loading view's bar; building the game fills the rest.
constexpr float kContentShareOfBar = 0.6f;
// Another start step begins in a frame only while the steps have taken less than this: a step is
// a few milliseconds or several tens of them at a slow phone's pace, and two of the long ones in one
// frame would keep the loading view still for over a tenth of a second.
constexpr double kStepsShareMs = 10.0;
// A frame after a long one (the browser's drawing can take 100 ms and more on a slow phone) moves
// the game on by three fixed steps at most: more, each a few milliseconds of physics at once, made
// the next frame's work the longest of a level; below about 17 frames a second play slows instead.
constexpr double kMaxFrameDeltaSeconds = 0.06;

UiSystemOptions WebUiOptions(glm::ivec2 screen) {
  UiSystemOptions o;
  o.regularFont = "/fonts/start/DejaVuSans.ttf";
  o.boldFont = "/fonts/start/DejaVuSans-Bold.ttf";
  o.screenSize = screen;
  o.bakeAhead = true;
  return o;
}

// clang-format off
EM_JS(void, qm_open_url, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});

// A phone's vibration, where the browser has it (none on desktops and in Safari).
EM_JS(int, qm_can_vibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
EM_JS(void, qm_vibrate, (int ms), { try { navigator.vibrate(ms); } catch (e) {} });

// The Screen Wake Lock while a level is played. The browser drops it when the page is hidden; it
// is asked for again when the page comes back, if still wanted.
EM_JS(void, qm_keep_screen_on, (int on), {
  const w = Module.qmWake || (Module.qmWake = { want: false, lock: null, hooked: false });
  w.want = !!on;
  if (!('wakeLock' in navigator)) return;
  const take = () => {
    if (!w.want || w.lock || document.hidden) return;
    navigator.wakeLock.request('screen').then((lock) => {
      w.lock = lock;
      lock.addEventListener('release', () => { w.lock = null; });
      if (!w.want) { lock.release(); }
    }).catch(() => {});
  };
  if (!w.hooked) {
    w.hooked = true;
    document.addEventListener('visibilitychange', take);
  }
  if (w.want) take();
  else if (w.lock) w.lock.release();
});

// In a browser tab, the first touch asks for the whole screen held upright (an installed app has
// both already). Only a touch counts: a desktop's click is left alone. The browser grants it only
// inside an activating event (a touch's release), so each event tries until one is allowed; a
// refusal or a missing API changes nothing.
EM_JS(void, qm_full_screen_on_first_touch, (), {
  const installed = () => navigator.standalone === true || document.fullscreenElement ||
    window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
  const root = document.documentElement;
  if (!root.requestFullscreen || installed()) return;
  const events = ['pointerdown', 'pointerup', 'touchend'];
  const ask = (e) => {
    if (e.pointerType === 'mouse' || (navigator.userActivation && !navigator.userActivation.isActive)) return;
    for (const name of events) document.removeEventListener(name, ask, true);
    if (installed()) return;
    const upright = () => {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait').catch(() => {});
    };
    try {
      Promise.resolve(root.requestFullscreen({ navigationUI: 'hide' })).then(upright).catch(() => {});
    } catch (err) {}
  };
  for (const name of events) document.addEventListener(name, ask, true);
});

// Back on the network after being without: the player's level goes to the board then, not only
// at the next completed level (a level finished offline would otherwise wait for it).
EM_JS(void, qm_watch_online, (), {
  window.addEventListener('online', () => { if (Module._qm_web_back_online) Module._qm_web_back_online(); });
});

// The page's own address, without its query: what a shared link or the rate button opens when
// the release names no store page.
EM_JS(char*, qm_page_address, (), {
  const a = window.location.origin + window.location.pathname;
  const n = lengthBytesUTF8(a) + 1;
  const p = _malloc(n);
  stringToUTF8(a, p, n);
  return p;
});
// clang-format on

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
    } else if (key == "autoplay") {
      o.autoplay = value != "0";
    }
  }
  return o;
}

struct WebGame::Parts {
  // The canvas's context outlives every scene and asset that drew with it.
  std::unique_ptr<WebCanvas> canvas;
  std::unique_ptr<RenderSystem> renderer;
  WebStorage storage;
  std::unique_ptr<GameComposition> game;
};

WebGame::WebGame() = default;
WebGame::~WebGame() {
  parts_.reset();
  Trace::Close();
}

std::unique_ptr<WebGame> WebGame::Start(const WebGameOptions& options, std::string& error) {
  if (options.seed) Random::Seed(*options.seed);
  // Trace lines reach the console whole, a frame's at a time (web_main flushes them).
  if (options.trace && !Trace::Open(OpenWebTraceStream(), "the console")) {
    error = "cannot open the trace on the console";
    return nullptr;
  }
  std::unique_ptr<WebGame> game(new WebGame());
  game->parts_ = std::make_unique<Parts>();
  Parts& p = *game->parts_;

  WebCanvas::OpenResult canvas = WebCanvas::Open();
  if (!canvas.canvas) {
    error = canvas.error;
    return nullptr;
  }
  p.canvas = std::move(canvas.canvas);
  // The browser compiles the shaders in its GPU process while the start goes on.
  GlRenderSystemResult renderer = CreateGlRenderSystem(p.canvas->target(), ShaderChecks::kAtFirstUse);
  if (!renderer.system) {
    error = "cannot start the renderer (" + renderer.error + ")";
    return nullptr;
  }
  p.renderer = std::move(renderer.system);
  p.canvas->AttachRenderer(p.renderer.get());
  // The share screenshot is encoded by the browser, off the frame.
  p.renderer->SetOffFrameWriter(MakeWebPngWriter());
  ::mkdir("/tmp", 0755);
  ::mkdir(kCacheDir, 0755);

  GameBackend backend;
  backend.contentDir = kContentDir;
  backend.dataDir = WebStorage::kDataDir;
  backend.cacheDir = kCacheDir;
  backend.window = p.canvas.get();
  backend.renderer = p.renderer.get();
  backend.ui = WebUiOptions(p.renderer->screenSize());
  // No threads here: music loops are built a few milliseconds a frame rather than in one stall.
  backend.soundsInBackground = true;
  backend.openSound = [](AudioSystem& audio) {
    WebAudioOutput::OpenResult output = WebAudioOutput::Open(audio);
    return SoundOutputResult{std::move(output.output), std::move(output.error)};
  };
  backend.preferenceStorage = &p.storage;
  // A save is only kept once the folder reaches IndexedDB; the copy starts a frame later.
  backend.preferencesSaved = [] { WebStorage::SyncNextFrame(); };
  backend.notificationPresenter = WebNotificationPresenter();
  backend.sharePresenter = WebSharePresenter();
  backend.urlOpener = [](const std::string& url) { qm_open_url(url.c_str()); };
  DeviceFeedback feedback;
  if (qm_can_vibrate()) feedback.vibrate = [](int ms) { qm_vibrate(ms); };
  feedback.keepScreenOn = [](bool on) { qm_keep_screen_on(on ? 1 : 0); };
  SetDeviceFeedback(std::move(feedback));
  char* address = qm_page_address();
  backend.storeUrlFallback = address;
  std::free(address);
  GameRunOptions run;
  run.firstScene = options.scene;
  run.autoplay = options.autoplay;
  run.autoplayGoesOn = options.autoplay;
  GameComposition::Result composed = GameComposition::StartInSteps(backend, run);
  if (!composed.game) {
    error = composed.problems.empty() ? "the game could not start" : composed.problems.front();
    return nullptr;
  }
  p.game = std::move(composed.game);
  p.game->engine().SetMaxFrameDelta(kMaxFrameDeltaSeconds);
  qm_watch_online();
  qm_full_screen_on_first_touch();
  return game;
}

std::optional<glm::vec2> WebGame::FindElementOnPage(std::string_view name) const {
  const std::optional<glm::vec2> screen = parts_->game->FindElement(name);
  if (!screen) return std::nullopt;
  return parts_->canvas->ScreenToCss(*screen);
}

void WebGame::BackgroundTick(double nowSeconds) {
  // Animation frames stop while the page is hidden; the paused app still keeps its clocks, saves
  // and notifications going, as a phone's would in the background.
  if (parts_->game->engine().paused() && nowSeconds - lastNow_ >= kBackgroundTickSeconds * 0.9) Frame(nowSeconds);
}

bool WebGame::Frame(double nowSeconds) {
  if (!startError_.empty()) return false;
  if (!started_ && !contentIn_) {
    switch (WebContent::Poll()) {
      case WebContent::State::kArriving: parts_->game->ShowStartProgress(kContentShareOfBar * WebContent::Progress()); break;
      case WebContent::State::kFailed: startError_ = WebContent::Error(); return false;
      case WebContent::State::kReady: {
        contentIn_ = true;
        parts_->game->ShowStartProgress(kContentShareOfBar);
        const std::string error = parts_->game->ui().LoadFonts(kRegularFont, kBoldFont);
        if (!error.empty()) std::fprintf(stderr, "quillmoor: %s\n", error.c_str());
        break;
      }
    }
  }
  // The first frame only draws the loading view: it is on screen before any step's work.
  const bool firstFrame = lastNow_ < 0.0;
  // Steps while they fit in the frame's share (at least one), so a quick machine or a start from
  // the cache is not held back a frame a step, and a slow one still sees the bar move. The scene
  // opens in a frame of its own, after the glyphs baked ahead.
  const double stepsFrom = emscripten_get_now();
  sceneBuiltThisFrame_ = false;
  while (!started_ && !firstFrame && (contentIn_ || !parts_->game->NextStartStepReadsData())) {
    std::vector<std::string> problems;
    const GameComposition::StartStep step = parts_->game->NextStartStep(problems);
    if (step == GameComposition::StartStep::kFailed) {
      startError_ = problems.empty() ? "the game could not start" : problems.front();
      return false;
    }
    started_ = step == GameComposition::StartStep::kDone;
    sceneBuiltThisFrame_ = started_;
    if (emscripten_get_now() - stepsFrom >= kStepsShareMs || parts_->game->NextStartStepOpensScene()) break;
  }
  if (!started_ || sceneBuiltThisFrame_) FrameStats::AddPart("start_steps", emscripten_get_now() - stepsFrom);
  const double delta = lastNow_ < 0.0 ? 0.0 : nowSeconds - lastNow_;
  lastNow_ = nowSeconds;
  // The first scene's first frame (play's level start, Home's first drawing) comes in the next
  // frame, so no one frame holds both that and the scene's build; the loading view stays on screen.
  if (sceneBuiltThisFrame_) return true;
  parts_->game->engine().RunFrame(delta);
  return true;
}

}  // namespace Quillmoor

extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_back_online() {
  Quillmoor::ServicesManager* services = Quillmoor::ServicesManager::Instance();
  Quillmoor::LeaderboardManager* board = services ? services->LeaderboardManager() : nullptr;
  if (board && board->IsSetUsername()) board->SetPlayerLeaderboardData();
}
