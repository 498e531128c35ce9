// Not a test: plays a level of the shipped data with the autoplay bot, drawn offscreen under Mesa,
// and writes a picture every few frames, to look at the game as it plays.
// Usage: ingame_screenshots OUTPUT_DIR [LEVEL] [SEED] [EVERY_N_FRAMES] [COUNT]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builders/ingame_scene.h"
#include "designer_data/level_data.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl/egl_offscreen.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/storage/preference_store.h"
#include "gameplay/ingame_manager.h"
#include "progression/preference_keys.h"

using namespace Quillmoor;

// Loads the level data, opens an offscreen GL context and plays the Ingame scene with autoplay at
// a fixed step of 1/60 s, saving every Nth frame as a PNG. The level reaches the scene through the
// saved-level key of a local preference store, so the store is installed and filled before the
// scene is loaded. It returns 2 for a missing output directory, 1 when the data, the context, the
// renderer or a capture fails, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ingame_screenshots OUTPUT_DIR [LEVEL] [SEED] [EVERY_N_FRAMES] [COUNT]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int level = argc > 2 ? std::atoi(argv[2]) : 1;
  const int seed = argc > 3 ? std::atoi(argv[3]) : 1;
  const int every = argc > 4 ? std::atoi(argv[4]) : 10;
  const int count = argc > 5 ? std::atoi(argv[5]) : 12;
  const LevelDataResult data = LoadLevelData(QUILLMOOR_DATA_DIR);
  if (!data.ok) {
    std::fprintf(stderr, "ingame_screenshots: %s\n", data.error.c_str());
    return 1;
  }
  const int w = 540, h = 960;
  auto ctx = OffscreenGlContext::Create(w, h);
  if (!ctx.context) {
    std::fprintf(stderr, "ingame_screenshots: %s\n", ctx.error.c_str());
    return 1;
  }
  Random::Seed(static_cast<std::uint64_t>(seed));
  PreferenceStore prefs;
  PreferenceStore::SetInstance(&prefs);
  // Play starts by itself only when the tutorial counts as seen; without this key the scene waits
  // for StartGame().
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, level);
  InputSystem input;
  Engine engine;
  engine.AddSystem(input);
  PhysicsWorld physics(engine);
  RenderTarget target{w, h, {0, 0, w, h}, ctx.context->framebuffer()};
  auto gl = CreateGlRenderSystem(target);
  if (!gl.system) {
    std::fprintf(stderr, "ingame_screenshots: %s\n", gl.error.c_str());
    return 1;
  }
  engine.AddSystem(*gl.system);
  IngameSceneOptions options;
  options.levels = data.levels;
  options.autoplay = true;
  RegisterIngameScene(engine, options);
  engine.LoadSceneNow(kIngameSceneName);
  int written = 0;
  // Stops at count pictures or below frame 7200, two minutes of game time. With the defaults 10
  // and 12 the pictures are frames 10, 20, up to 120.
  for (int frame = 1; written < count && frame < 60 * 120; ++frame) {
    engine.RunFrame(1.0 / 60.0);
    if (frame % every != 0) continue;
    char path[512];
    // Four padded digits keep the names in frame order, since the frame number stays below 7200.
    std::snprintf(path, sizeof path, "%s/ingame-%d-%04d.png", dir.c_str(), level, frame);
    if (!gl.system->CaptureScreen(path).ok) return 1;
    ++written;
  }
  std::printf("%d pictures, state %d\n", written, static_cast<int>(IngameManager::Instance()->IngameState()));
  // gl is declared after engine and so is destroyed before it; the system is taken out first so
  // the engine does not outlive one it was given.
  engine.RemoveSystem(*gl.system);
  PreferenceStore::SetInstance(nullptr);
  return 0;
}
