// Acknowledged means kept: writers in parallel while the server and its store are killed with
// SIGKILL again and again; afterwards every score the server answered 200 for is on the board (as
// that score or a higher one). Run on SQLite and on Redis as the server requires it. A disabled
// test runs the same harness against a server that answers before its store commits, to show the
// harness catches that (run it with --gtest_also_run_disabled_tests: it must fail).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <thread>

#include "board_http_server.h"
#include "raw_http.h"
#include "redis_fixture.h"
#include "server_process.h"
#include "sqlite_board_store.h"
#include "test_codes.h"

namespace Quillmoor {
namespace {

using std::chrono::milliseconds;
constexpr int kRounds = 4;
constexpr int kWriters = 6;
constexpr int kNamesPerWriter = 40;
constexpr auto kWritingTime = milliseconds(400);

// A server and its store that can be started, and killed at once as a crash would.
class KillTarget {
 public:
  virtual ~KillTarget() = default;
  virtual bool Start(std::string& error) = 0;
  virtual int Port() const = 0;
  virtual void KillAll() = 0;
};

LeaderboardServerOptions ServerOptions() {
  LeaderboardServerOptions options;
  options.write_code = kWriteCode;
  options.read_code = kReadCode;
  return options;
}

class SqliteTarget : public KillTarget {
 public:
  explicit SqliteTarget(const TempDir& dir) { options_.db_path = (dir.Path() / "board.db").string(); }
  bool Start(std::string& error) override {
    server_ = LeaderboardServerProcess::Start(options_, error);
    return server_ != nullptr;
  }
  int Port() const override { return server_->Port(); }
  void KillAll() override { server_->Kill(); }

 private:
  LeaderboardServerOptions options_ = ServerOptions();
  std::unique_ptr<LeaderboardServerProcess> server_;
};

class RedisTarget : public KillTarget {
 public:
  explicit RedisTarget(const TempDir& dir) : redis_(StartRedis(dir, false)) {}
  bool Start(std::string& error) override {
    if (!redis_) return false;
    if (!first_ && !redis_->Restart(error)) return false;
    first_ = false;
    LeaderboardServerOptions options = ServerOptions();
    options.store = redis_->StoreText();
    server_ = LeaderboardServerProcess::Start(options, error);
    return server_ != nullptr;
  }
  int Port() const override { return server_->Port(); }
  void KillAll() override {
    server_->Kill();
    redis_->Kill();
  }

 private:
  std::unique_ptr<RedisServerProcess> redis_;  // every-second sync: the least the server accepts
  std::unique_ptr<LeaderboardServerProcess> server_;
  bool first_ = true;
};

// A store that says yes at once and writes a little later: what "acknowledged before committed"
// looks like. Only this test builds it.
class AnswersBeforeCommitStore final : public BoardStore {
 public:
  explicit AnswersBeforeCommitStore(BoardStore& store) : store_(store), flusher_([this] { Flush(); }) {}
  StoreStatus Submit(std::string_view name, std::int64_t score) override {
    std::lock_guard lock(mutex_);
    pending_.emplace_back(name, score);
    return StoreStatus::kOk;
  }
  StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) override {
    return store_.ReadBest(limit, entries);
  }

 private:
  [[noreturn]] void Flush() {
    for (;;) {
      std::this_thread::sleep_for(milliseconds(200));
      std::vector<std::pair<std::string, std::int64_t>> taken;
      {
        std::lock_guard lock(mutex_);
        taken.swap(pending_);
      }
      for (const auto& [name, score] : taken) store_.Submit(name, score);
    }
  }
  BoardStore& store_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::int64_t>> pending_;
  std::thread flusher_;
};

// The server library in a forked child, over the store above.
class AnswersBeforeCommitTarget : public KillTarget {
 public:
  explicit AnswersBeforeCommitTarget(const TempDir& dir) : path_((dir.Path() / "board.db").string()) {}
  ~AnswersBeforeCommitTarget() override { KillAll(); }
  bool Start(std::string& error) override {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string open_error;
      auto store = SqliteBoardStore::Open(path_, open_error);
      if (!store) _exit(1);
      AnswersBeforeCommitStore early(*store);
      BoardHttpServer server(early, BoardCodes{kWriteCode, kReadCode});
      const int port = server.Bind("127.0.0.1", 0);
      (void)!write(fds[1], &port, sizeof(port));
      close(fds[1]);
      server.Run();
      _exit(0);
    }
    close(fds[1]);
    const bool got = read(fds[0], &port_, sizeof(port_)) == sizeof(port_) && port_ > 0;
    close(fds[0]);
    if (!got) error = "the forked server did not start";
    return got;
  }
  int Port() const override { return port_; }
  void KillAll() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::string path_;
  int pid_ = -1;
  int port_ = 0;
};

// Status of one request on a connection of its own; 0 when there was no answer.
int Request(int port, const std::string& target, std::string* body = nullptr) {
  const int fd = ConnectFrom("127.0.0.1", port);
  if (fd < 0) return 0;
  SendAll(fd, GetRequest(target, "Connection: close\r\n"));
  const auto answers = ParseAnswers(ReceiveUntilQuiet(fd, milliseconds(2000)));
  close(fd);
  if (answers.empty()) return 0;
  if (body != nullptr) *body = answers[0].body;
  return answers[0].status;
}

// Kill rounds with writers in parallel, then the acknowledged scores not found on the board.
void ExpectEveryAcknowledgedWriteKept(KillTarget& target) {
  std::vector<std::map<std::string, long long>> acknowledged(kWriters);
  std::vector<long long> next_score(kWriters, 0);
  for (int round = 0; round < kRounds; ++round) {
    std::string error;
    ASSERT_TRUE(target.Start(error)) << "round " << round << ": " << error;
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
      writers.emplace_back([&, t] {
        auto& mine = acknowledged[static_cast<std::size_t>(t)];
        long long& score = next_score[static_cast<std::size_t>(t)];
        const int port = target.Port();
        while (writing.load()) {
          ++score;
          const std::string name = "T" + std::to_string(t) + "n" + std::to_string(score % kNamesPerWriter);
          const std::string target_path = std::string("/lb/") + kWriteCode + "/add-pipe/" + name + "/" +
                                          std::to_string(score);
          if (Request(port, target_path) == 200) mine[name] = score;  // scores only grow
        }
      });
    }
    std::this_thread::sleep_for(kWritingTime);
    target.KillAll();
    writing.store(false);
    for (std::thread& writer : writers) writer.join();
  }

  std::string error;
  ASSERT_TRUE(target.Start(error)) << error;
  std::string board;
  ASSERT_EQ(Request(target.Port(), std::string("/lb/") + kReadCode + "/pipe", &board), 200);
  std::map<std::string, long long> kept;
  for (std::size_t at = 0; at < board.size();) {
    const std::size_t end = board.find('\n', at);
    const std::string line = board.substr(at, end - at);
    const std::size_t bar = line.find('|');
    long long score = 0;
    std::from_chars(line.data() + bar + 1, line.data() + line.size(), score);
    kept[line.substr(0, bar)] = score;
    at = end + 1;
  }
  std::size_t total = 0;
  std::size_t lost = 0;
  for (const auto& mine : acknowledged) {
    for (const auto& [name, score] : mine) {
      ++total;
      const auto found = kept.find(name);
      if (found == kept.end() || found->second < score) ++lost;
    }
  }
  EXPECT_GT(total, static_cast<std::size_t>(kWriters)) << "too few writes were acknowledged to tell";
  EXPECT_EQ(lost, 0u) << "of " << total << " names' best acknowledged scores";
  target.KillAll();
}

TEST(DurabilityTest, SqliteKeepsEveryAcknowledgedWriteThroughKills) {
  TempDir dir;
  SqliteTarget target(dir);
  ExpectEveryAcknowledgedWriteKept(target);
}

TEST(DurabilityTest, RedisKeepsEveryAcknowledgedWriteThroughKills) {
  if (FindRedisServerProgram().empty()) GTEST_SKIP() << kNoRedisMessage;
  TempDir dir;
  RedisTarget target(dir);
  ExpectEveryAcknowledgedWriteKept(target);
}

// Must fail: proves the harness above notices writes answered before they are committed.
TEST(DurabilityTest, DISABLED_AServerAnsweringBeforeCommitIsCaught) {
  TempDir dir;
  AnswersBeforeCommitTarget target(dir);
  ExpectEveryAcknowledgedWriteKept(target);
}

}  // namespace
}  // namespace Quillmoor
