// One frame of the whole game (headless, null renderer) with the leaderboard view open on a board
// read from a local server: a plain board of 100 players, and hostile ones (a megabyte line beside
// names of 70 bytes, 100,000 lines). What a hostile board costs a frame once it is shown.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/game_composition.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/input_script.h"
#include "ui/leaderboard_view_controller.h"
#include "ui/view_manager.h"

namespace Quillmoor {
namespace {

constexpr double kDt = 1.0 / 60.0;

std::string Body(int kind) {
  std::string body;
  switch (kind) {
    case 0:
      for (int i = 0; i < 100; ++i) body += "player" + std::to_string(i) + "|" + std::to_string(i * 3) + "\n";
      break;
    case 1:
      body = std::string(1000 * 1000, 'M') + "|99\n";
      for (int i = 0; i < 100; ++i) body += std::string(70, static_cast<char>('a' + i % 26)) + "|" + std::to_string(i) + "\n";
      break;
    default:
      for (int i = 0; i < 100000; ++i) body += "p" + std::to_string(i % 977) + "|" + std::to_string(i % 1000) + "\n";
      break;
  }
  return body;
}

const char* Label(int kind) {
  switch (kind) {
    case 0: return "plain board of 100";
    case 1: return "1 MB line and 70-byte names";
    default: return "100,000 lines";
  }
}

void BM_FrameWithBoardOpen(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  httplib::Server server;
  const std::string body = Body(kind);
  server.Get(R"(/lb/.*)", [&body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&server] { server.listen_after_bind(); });

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qm-board-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("QUILLMOOR_LEADERBOARD_BASE_URL", ("http://127.0.0.1:" + std::to_string(port) + "/lb/").c_str(), 1);
  ::setenv("QUILLMOOR_LEADERBOARD_WRITE_CODE", "Wbench0write0code0aaaaaaaaaaaaaaaaaaaaaaaaaaa", 1);
  ::setenv("QUILLMOOR_LEADERBOARD_READ_CODE", "0123456789abcdef01234567", 1);
  Random::Seed(7);
  {
    std::unique_ptr<RenderSystem> renderer = CreateNullRenderSystem(1080, 1920);
    GameBackend backend;
    backend.contentDir = QUILLMOOR_DATA_DIR;
    backend.dataDir = dir.string();
    backend.cacheDir = dir.string();
    backend.renderer = renderer.get();
    GameRunOptions options;
    options.prefs = {"QMOOR_SAVED_USERNAME=me", "QMOOR_TUTORIAL=1"};
    GameComposition::Result composed = GameComposition::Compose(backend, options);
    if (!composed.game) {
      state.SkipWithError("the game did not start");
    } else {
      GameComposition& game = *composed.game;
      // Through the Loading scene to Home.
      for (int i = 0; i < 600 && !game.FindElement("SettingButton"); ++i) game.engine().RunFrame(kDt);
      HeadlessOptions open;
      open.frames = 100;
      open.dt = kDt;
      open.script = ParseInputScript("0 click SettingButton\n40 click LeaderboardButton\n").script;
      open.findElement = [&game](const std::string& name) { return game.FindElement(name); };
      const HeadlessResult opened = HeadlessRunner(game.engine()).Run(open);
      if (!opened.ok) state.SkipWithError(opened.error.c_str());
      // The read comes back between frames; give it real time, as a player's frames would. Then
      // the rows come in, one every 0.05 s: 100 rows take 5 s.
      for (int i = 0; i < 60; ++i) {
        game.engine().RunFrame(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      for (int i = 0; i < 420; ++i) game.engine().RunFrame(kDt);
      if (!opened.ok) {
      } else if (!game.FindElement("LeaderboardPanel")) {
        state.SkipWithError("the leaderboard view did not open");
      } else {
        for (auto _ : state) game.engine().RunFrame(kDt);
        state.SetLabel(Label(kind));
        // What the rows show: how many, and the longest name text.
        std::size_t rows = 0, longest = 0;
        if (const LeaderboardViewController* view = ViewManager::Instance()->LeaderboardViewController()) {
          for (const LeaderboardItemController* row : view->listLeaderboardItemController) {
            if (!row->gameObject().activeSelf()) continue;
            ++rows;
            longest = std::max(longest, row->usernameText->text().size());
          }
        }
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["longest_name_text"] = static_cast<double>(longest);
      }
    }
  }
  server.stop();
  serving.join();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithBoardOpen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Quillmoor

BENCHMARK_MAIN();
