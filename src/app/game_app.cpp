// The desktop's side of a run: the command line's checks, the trace file, then either the headless
// backend (fixed frame time, input script, null renderer) or the SDL window with its GL renderer and
// SDL sound. What both share with the browser is wired by GameComposition.
#include "app/game_app.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "app/game_composition.h"
#include "app/paths.h"
#include "builders/demo_scene.h"
#include "builders/services_object.h"
#include "designer_data/ad_data.h"
#include "designer_data/designer_data.h"
#include "designer_data/level_data.h"
#include "engine/audio/audio_system.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/render/render_system.h"
#include "meshes/tower_showcase.h"
#include "platform/headless/headless_runner.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_url.h"

namespace Quillmoor {
namespace {

constexpr int kUsageError = 2;
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Every designer-data problem, one line each: the same reading and rules as the game's start.
int CheckData(const std::string& contentDir) {
  const DesignerDataResult data = LoadDesignerData(contentDir);
  for (const std::string& p : data.problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (data.problems.empty()) std::printf("quillmoor: designer data in %s is consistent\n", contentDir.c_str());
  return data.problems.empty() ? 0 : kUsageError;
}

// Ends the run and says whether progress reached the disk (the store already told stderr why not).
int FinishRun(GameComposition& game, int status) {
  const std::string unsaved = game.Quit();
  if (unsaved.empty()) return status;
  std::fprintf(stderr, "quillmoor: progress of this run is not saved: %s\n", unsaved.c_str());
  return status == 0 ? kUsageError : status;
}

// The SDL device as the composition keeps it: it pulls the mixer on SDL's audio thread, so it has
// nothing to do in the frame. While the game is paused (focus lost, a script's pause, an ad) the
// device is held, so the sound stops with the game and goes on where it was when play does.
struct SdlSoundOutput final : EngineSystem {
  std::unique_ptr<SdlAudioDevice> device;
  void OnAppPause(bool paused) override {
    if (device) device->SetPaused(paused);
  }
};

GameBackend DesktopBackend(const std::string& contentDir, const std::string& dataDir, const std::string& cacheDir) {
  GameBackend b;
  b.contentDir = contentDir;
  b.dataDir = dataDir;
  b.cacheDir = cacheDir;
  b.registerExtraScenes = [](Engine& engine) {
    RegisterDemoScene(engine);
    RegisterShowcaseScene(engine);
  };
  return b;
}

GameRunOptions RunOptions(const AppOptions& options) {
  GameRunOptions run;
  run.firstScene = options.scene;
  run.autoplay = options.autoplay;
  // In a window the bot plays a session, level after level; headless runs stop at the end screen.
  run.autoplayGoesOn = options.autoplay && !options.headless;
  run.prefs = options.prefs;
  return run;
}

std::unique_ptr<GameComposition> Compose(const GameBackend& backend, const AppOptions& options) {
  GameComposition::Result composed = GameComposition::Compose(backend, RunOptions(options));
  for (const std::string& p : composed.problems) std::fprintf(stderr, "quillmoor: %s\n", p.c_str());
  return std::move(composed.game);
}

// No window: a fixed frame time, the input script, and the null renderer's screenshot.
int RunHeadless(const AppOptions& options, long frames, InputScript script, const std::string& contentDir,
                const std::string& dataDir, const std::string& cacheDir) {
  // Any shape: script pixels are the screen scaled to 1080 wide.
  const glm::ivec2 screen = options.windowGiven ? glm::ivec2(options.windowWidth, options.windowHeight)
                                                : glm::ivec2(kReferenceWidth, kReferenceHeight);
  std::unique_ptr<RenderSystem> renderer = CreateNullRenderSystem(screen.x, screen.y);
  GameBackend backend = DesktopBackend(contentDir, dataDir, cacheDir);
  backend.renderer = renderer.get();
  backend.ui.screenSize = screen;
  std::unique_ptr<GameComposition> game = Compose(backend, options);
  if (!game) return kUsageError;
  HeadlessOptions run;
  run.frames = frames;
  run.dt = options.dt;
  run.script = std::move(script);
  run.screenPixelsPerScriptPixel = static_cast<float>(screen.x) / static_cast<float>(kReferenceWidth);
  // The ad screen comes first: while it is up the game (and its UI layout) stands still.
  run.findElement = [&game](const std::string& name) { return game->FindElement(name); };
  HeadlessRunner runner(game->engine());
  const HeadlessResult result = runner.Run(run);
  if (!result.ok) {
    std::fprintf(stderr, "quillmoor: %s: %s\n", options.inputFile.c_str(), result.error.c_str());
    return kUsageError;
  }
  int status = 0;
  if (!options.screenshotFile.empty()) {
    const CaptureResult shot = renderer->CaptureScreen(options.screenshotFile);
    if (!shot.ok) {
      std::fprintf(stderr, "quillmoor: screenshot failed: %s\n", shot.error.c_str());
      status = kUsageError;
    }
  }
  return FinishRun(*game, status);
}

// The SDL window with its GL renderer, SDL sound, the desktop's notifications, share sheet and links.
int RunWindowed(const AppOptions& options, long frames, const std::string& contentDir, const std::string& dataDir,
                const std::string& cacheDir) {
  WindowOptions wo;
  wo.width = options.windowWidth;
  wo.height = options.windowHeight;
  // Outlives the game: the renderer's context stays until every scene and asset that drew is gone.
  GameWindow window = OpenGameWindow(wo);
  if (!window.window) {
    std::fprintf(stderr, "quillmoor: %s\n", window.error.c_str());
    return kUsageError;
  }
  // The share screenshot is encoded on a worker: at 1080x1920 that is a fifth of a second.
  window.renderer->SetOffFrameWriter(MakeThreadedPngWriter());
  GameBackend backend = DesktopBackend(contentDir, dataDir, cacheDir);
  backend.window = window.window.get();
  backend.renderer = window.renderer.get();
  backend.ui.screenSize = {options.windowWidth, options.windowHeight};
  backend.ui.bakeAhead = true;
  backend.soundsInBackground = true;
  backend.openSound = [](AudioSystem& audio) {
    SoundOutputResult r;
    SdlAudioDevice::OpenResult device = SdlAudioDevice::Open(audio.mixer());
    if (!device.device) {
      r.error = device.error;
      return r;
    }
    audio.SetDevicePulls(true);
    auto output = std::make_unique<SdlSoundOutput>();
    output->device = std::move(device.device);
    r.output = std::move(output);
    return r;
  };
  backend.notifications = NotificationPresentation::Desktop;
  backend.share = SharePresentation::Desktop;
  backend.urlOpener = [](const std::string& url) { OpenUrlWithSystem(url); };
  std::unique_ptr<GameComposition> game = Compose(backend, options);
  if (!game) return kUsageError;
  WindowLoopOptions loop;
  loop.frames = frames;
  loop.screenshotPath = options.screenshotFile;
  const WindowLoopResult result = RunWindowLoop(game->engine(), *window.window, loop);
  int status = 0;
  if (!options.screenshotFile.empty() && !result.capture.ok) {
    std::fprintf(stderr, "quillmoor: screenshot failed: %s\n", result.capture.error.c_str());
    status = kUsageError;
  }
  return FinishRun(*game, status);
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
  if (!options.traceFile.empty() && !Trace::Open(options.traceFile)) {
    std::fprintf(stderr, "quillmoor: cannot write trace file %s\n", options.traceFile.c_str());
    return kUsageError;
  }
  int status = headless ? RunHeadless(options, frames, std::move(script), contentDir, dataDir, cacheDir)
                        : RunWindowed(options, frames, contentDir, dataDir, cacheDir);
  if (!Trace::Close()) {
    std::fprintf(stderr, "quillmoor: %s\n", Trace::WriteError().c_str());
    if (status == 0) status = kUsageError;
  }
  return status;
}

}  // namespace Quillmoor
