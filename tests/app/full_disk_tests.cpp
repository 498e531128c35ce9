// The game on a full disk: a small tmpfs is the data folder and a filler file takes all its room.
// Saves fail, the player sees the notice, the failure is in the trace and on stderr, nothing
// crashes; once the filler goes the store's next retry writes the level the player reached.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_composition.h"
#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/render/render_system.h"
#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"
#include "ui/save_notice_view.h"

namespace Quillmoor {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Mounts a small tmpfs at base_/disk and keeps the cache and the trace beside it, so only what the
// game writes to its data folder runs out of room.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("qm-full-" + std::to_string(::getpid()));
    fs::create_directories(base_ / "disk");
    fs::create_directories(base_ / "cache");
    if (::mount("tmpfs", (base_ / "disk").c_str(), "tmpfs", 0, "size=64k") != 0) {
      // Kept at once, since remove_all may change errno before the message is built.
      const int err = errno;
      fs::remove_all(base_);
      GTEST_SKIP() << "cannot mount a 64 KB tmpfs as the data folder (" << std::strerror(err)
                   << "); this test needs mount rights (root, as in CI)";
    }
    mounted_ = true;
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, so mounted_ tells whether there is anything to
    // unmount. The unmount comes first because a folder in use as a mount point cannot be removed.
    if (mounted_) ::umount((base_ / "disk").c_str());
    fs::remove_all(base_);
  }
  // Fills what is left of the tmpfs.
  void FillDisk() {
    std::ofstream filler(Disk() / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    // Flushing after each block makes a full disk show at once instead of leaving data in the
    // stream's buffer. 64 KB holds at most 16 blocks of 4096 bytes, after which write or flush
    // fails and ends the loop.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  fs::path Disk() const { return base_ / "disk"; }

  fs::path base_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, TellsThePlayerKeepsTryingAndSavesOnceThereIsRoom) {
  FillDisk();
  // Declared before composed so that it outlives the game: the backend is given only a raw
  // pointer.
  std::unique_ptr<RenderSystem> renderer = CreateNullRenderSystem(1080, 1920);
  GameBackend backend;
  backend.contentDir = QUILLMOOR_DATA_DIR;
  backend.dataDir = Disk().string();
  backend.cacheDir = (base_ / "cache").string();
  backend.renderer = renderer.get();
  GameRunOptions options;
  options.firstScene = "Ingame";
  options.autoplay = true;
  options.prefs = {"QMOOR_TUTORIAL=1", "QMOOR_SAVED_LEVEL=4"};
  const fs::path trace = base_ / "trace.jsonl";
  ASSERT_TRUE(Trace::Open(trace.string()));

  ::testing::internal::CaptureStderr();
  GameComposition::Result composed = GameComposition::Compose(backend, options);
  ASSERT_TRUE(composed.game) << (composed.problems.empty() ? "" : composed.problems.front());
  GameComposition& game = *composed.game;
  Engine& engine = game.engine();
  bool noticeSeen = false;
  int completedAt = -1;
  // The bot wins the level well within 4 s; saves are tried every second.
  for (int frame = 0; frame < 240; ++frame) {
    engine.RunFrame(1.0 / 60.0);
    noticeSeen = noticeSeen || game.FindElement(SaveNoticeView::kObjectName).has_value();
    // From saved level 4, winning makes the store read 5 in memory although the disk is still
    // full. Only the first such frame is kept.
    if (completedAt < 0 && PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_SAVED_LEVEL) == 5) completedAt = frame;
  }
  ASSERT_GE(completedAt, 0) << "the bot did not complete level 4";
  EXPECT_TRUE(noticeSeen) << "the player was not told";
  EXPECT_TRUE(game.FindElement(SaveNoticeView::kObjectName).has_value()) << "the notice stays while saving fails";
  EXPECT_FALSE(fs::exists(Disk() / "preferences.txt")) << "nothing fits on the full disk";

  fs::remove(Disk() / "filler");
  // 90 frames are 1.5 s, longer than the one second between tries, so a retry falls within them.
  for (int frame = 0; frame < 90; ++frame) engine.RunFrame(1.0 / 60.0);
  EXPECT_FALSE(game.FindElement(SaveNoticeView::kObjectName).has_value()) << "the notice goes once saved";
  EXPECT_EQ(game.Quit(), "") << "all progress is on disk";
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The game goes while the trace is still open, and the trace closes before ReadAll so that the
  // file is complete.
  composed.game.reset();
  Trace::Close();

  EXPECT_NE(err.find("progress could not be saved"), std::string::npos) << err;
  EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
  EXPECT_NE(err.find("progress saved again"), std::string::npos) << err;
  const std::string lines = ReadAll(trace);
  EXPECT_NE(lines.find(R"("event":"save_failed")"), std::string::npos);
  EXPECT_NE(lines.find(R"("attempt":3)"), std::string::npos) << "retried every second";
  EXPECT_NE(lines.find(R"("event":"save_recovered")"), std::string::npos);
  // Finding 5 rather than the starting 4 shows that the retry wrote the current state, not the one
  // that first failed to save. The file lies on the tmpfs, so it must be read before TearDown
  // unmounts it.
  EXPECT_NE(ReadAll(Disk() / "preferences.txt").find("i \"QMOOR_SAVED_LEVEL\" 5"), std::string::npos)
      << "the level reached is the one saved";
}

}  // namespace
}  // namespace Quillmoor
