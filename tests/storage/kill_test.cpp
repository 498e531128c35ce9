// The kill test: a child process saves two contents in turn and is SIGKILLed at random moments; after
// every kill the file must open as exactly one of the two. The writer is a parameter, so the same
// harness also shows that it catches a writer that writes in place. POSIX fork/kill/waitpid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/preference_store.h"
#include "engine/storage/preference_text.h"
#include "temp_dir.h"

namespace Quillmoor {
namespace {

using Clock = std::chrono::steady_clock;

// Makes one complete save of a content each call; lives in the child (and once in the parent to
// write the starting file and to time a save).
class SaveWriter {
 public:
  virtual ~SaveWriter() = default;
  virtual void Begin(const std::string& file) = 0;
  virtual bool Write(const PreferenceMap& content) = 0;
};
using WriterFactory = std::function<std::unique_ptr<SaveWriter>()>;

class StoreWriter : public SaveWriter {
 public:
  void Begin(const std::string& file) override { store_.Open(file); }
  bool Write(const PreferenceMap& content) override {
    std::vector<std::string> stale;
    for (const auto& entry : store_.Values())
      if (content.find(entry.first) == content.end()) stale.push_back(entry.first);
    for (const std::string& key : stale) store_.DeleteKey(key);
    for (const auto& [key, value] : content) {
      if (const auto* i = std::get_if<std::int32_t>(&value))
        store_.SetInt(key, *i);
      else
        store_.SetString(key, std::get<std::string>(value));
    }
    return store_.Save().ok;
  }

 private:
  PreferenceStore store_;
};

// The fault the harness must catch: overwrite the file where it is, in small pieces, no temp file.
class InPlaceWriter : public SaveWriter {
 public:
  void Begin(const std::string& file) override { file_ = file; }
  bool Write(const PreferenceMap& content) override {
    WritePreferenceText(content, text_);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t at = 0; at < text_.size() && ok; at += 4096) {
      const std::size_t n = std::min<std::size_t>(4096, text_.size() - at);
      ok = ::pwrite(fd, text_.data() + at, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    }
    ok = ok && ::ftruncate(fd, static_cast<off_t>(text_.size())) == 0;
    ::close(fd);
    return ok;
  }

 private:
  std::string file_;
  std::string text_;
};

struct KillTestLimits {
  int maxKills = 250;
  double budgetSeconds = 3.0;
};

struct KillTestStats {
  int kills = 0;
  int sawOld = 0;         // opened as the first content
  int sawNew = 0;         // opened as the second content
  int leftTempFile = 0;   // kills that left a temp file behind: the child was inside a save
  int failures = 0;       // opened as anything else, or not cleanly
  double saveMs = 0;      // one save, timed in the parent
  double seconds = 0;
  std::vector<std::string> failureNotes;
  std::string setupError;
};

// Mostly plain text, so a save's time goes to writing rather than escaping, with the awkward bytes
// sprinkled in.
std::string Pattern(std::size_t size, unsigned seed) {
  static const char kAwkward[] = {'\n', '"', '\\', '|', '\x01', '\x7f', '\xc3', '\xa9'};
  std::string s(size, '\0');
  std::minstd_rand rng(seed);
  for (char& c : s) {
    const unsigned r = rng();
    c = r % 64 == 0 ? kAwkward[(r >> 8) % sizeof kAwkward] : static_cast<char>('a' + (r >> 8) % 26);
  }
  return s;
}

// Two contents of different sizes, so a torn write cannot look like either.
PreferenceMap ContentA() {
  return {{"QMOOR_SAVED_LEVEL", 7}, {"QMOOR_TOTAL_COINS", 1500}, {"blob", Pattern(300000, 1)}};
}
PreferenceMap ContentB() {
  return {{"QMOOR_SAVED_LEVEL", 8},
          {"QMOOR_TOTAL_COINS", 2750},
          {"QMOOR_SAVED_USERNAME", std::string("Ana|\"x\"\n")},
          {"blob", Pattern(220000, 2)}};
}

[[noreturn]] void ChildSaveLoop(const WriterFactory& make, const std::string& file, const PreferenceMap& a,
                                const PreferenceMap& b, int readyFd) {
  std::unique_ptr<SaveWriter> writer = make();
  writer->Begin(file);
  const char ready = 'r';
  if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
  for (;;) {
    if (!writer->Write(b) || !writer->Write(a)) ::_exit(4);
  }
}

KillTestStats RunKillTest(const WriterFactory& make, const std::string& dir, const KillTestLimits& limits) {
  KillTestStats stats;
  const std::string file = dir + "/preferences.txt";
  const PreferenceMap a = ContentA();
  const PreferenceMap b = ContentB();
  // The parent's own writer lays down the starting file, times a save, and puts a good file back
  // after a bad open so that every kill starts from a whole file.
  std::unique_ptr<SaveWriter> parentWriter = make();
  parentWriter->Begin(file);
  if (!parentWriter->Write(a)) {
    stats.setupError = "the first save failed";
    return stats;
  }
  const int timed = 4;
  const auto t0 = Clock::now();
  for (int i = 0; i < timed; ++i) parentWriter->Write(i % 2 ? a : b);
  stats.saveMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / timed;

  std::mt19937 rng(std::random_device{}());
  // Kill anywhere in the first few saves of each child; the child re-reads the file first, which is
  // outside the window the check is about, so the clock starts when it reports ready.
  std::uniform_real_distribution<double> delayMs(0.0, 3.0 * stats.saveMs);

  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (stats.kills < limits.maxKills && elapsed() < limits.budgetSeconds) {
    int fds[2];
    if (::pipe(fds) != 0) {
      stats.setupError = "pipe failed";
      break;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      stats.setupError = "fork failed";
      break;
    }
    if (pid == 0) {
      ::close(fds[0]);
      ChildSaveLoop(make, file, a, b, fds[1]);
    }
    ::close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    const bool started = ::poll(&ready, 1, 20000) == 1;
    ::close(fds[0]);
    if (started) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!started || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      stats.setupError = started ? "the child stopped saving by itself" : "the child never became ready";
      break;
    }
    ++stats.kills;
    if (::access((file + ".tmp").c_str(), F_OK) == 0) ++stats.leftTempFile;

    PreferenceStore store;
    const PreferenceOpenReport report = store.Open(file);
    const bool loaded = report.outcome == PreferenceOpenOutcome::Loaded;
    if (loaded && store.Values() == a) {
      ++stats.sawOld;
    } else if (loaded && store.Values() == b) {
      ++stats.sawNew;
    } else {
      ++stats.failures;
      if (stats.failureNotes.size() < 3)
        stats.failureNotes.push_back(loaded ? "loaded, but the content is neither of the two" : report.message);
      parentWriter->Write(a);
    }
  }
  stats.seconds = elapsed();
  return stats;
}

void Print(const char* name, const KillTestStats& s) {
  std::printf("[kill test] %s: %d kills in %.2f s (one save %.2f ms): %d old, %d new, %d bad; "
              "%d kills left a temp file (killed inside a save)\n",
              name, s.kills, s.seconds, s.saveMs, s.sawOld, s.sawNew, s.failures, s.leftTempFile);
  for (const std::string& note : s.failureNotes) std::printf("[kill test]   bad open: %s\n", note.c_str());
  std::fflush(stdout);
}

TEST(PreferenceStoreKillTest, FileIsAlwaysTheOldOrTheNewContent) {
  test::TempDir dir;
  const KillTestStats s = RunKillTest([] { return std::make_unique<StoreWriter>(); }, dir.Path(), {});
  Print("store", s);
  ASSERT_EQ(s.setupError, "");
  EXPECT_EQ(s.failures, 0);
  EXPECT_GE(s.kills, 20);
  // Proof that the kills hit the window that matters, not only the time around it.
  EXPECT_GT(s.leftTempFile, 0);
  EXPECT_GT(s.sawOld, 0);
  EXPECT_GT(s.sawNew, 0);
}

// Run by hand (--gtest_also_run_disabled_tests): it must fail, showing the harness sees torn writes.
TEST(PreferenceStoreKillTest, DISABLED_InPlaceWriterIsCaught) {
  test::TempDir dir;
  const KillTestStats s = RunKillTest([] { return std::make_unique<InPlaceWriter>(); }, dir.Path(), {});
  Print("in-place writer", s);
  ASSERT_EQ(s.setupError, "");
  EXPECT_EQ(s.failures, 0);
}

}  // namespace
}  // namespace Quillmoor
