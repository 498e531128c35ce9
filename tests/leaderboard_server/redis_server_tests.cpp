// The server program on a Redis of the test's own: two servers as one board (also when both raise
// the same name at once), 503 at once while Redis is down or silent, and recovery with nothing lost
// after it restarts. Relies on the server-process and Redis-process helpers and on cpp-httplib's
// client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include "raw_http.h"
#include "redis_fixture.h"
#include "server_process.h"
#include "test_codes.h"

namespace Quillmoor {
namespace {

std::unique_ptr<LeaderboardServerProcess> StartServer(const std::string& store,
                                                      std::vector<std::string> extra_args = {}) {
  LeaderboardServerOptions options;
  options.store = store;
  options.extra_args = std::move(extra_args);
  options.write_code = kWriteCode;
  options.read_code = kReadCode;
  std::string error;
  auto server = LeaderboardServerProcess::Start(options, error);
  EXPECT_TRUE(server) << error;
  return server;
}

// A client of one server, for one thread. A request that takes longer than 3 s fails (status 0),
// so a server that hangs shows up as a failure, not as a stuck test.
class BoardClient {
 public:
  explicit BoardClient(const LeaderboardServerProcess& server) : client_("127.0.0.1", server.Port()) {
    client_.set_url_encode(false);
    client_.set_connection_timeout(3);
    client_.set_read_timeout(3);
  }
  int Add(const std::string& name, long long score) {
    return Get(std::string(kWriteCode) + "/add-pipe/" + name + "/" + std::to_string(score)).first;
  }
  std::pair<int, std::string> Read() { return Get(std::string(kReadCode) + "/pipe"); }

 private:
  std::pair<int, std::string> Get(const std::string& path) {
    const auto result = client_.Get(("/lb/" + path).c_str());
    if (!result) return {0, ""};
    return {result->status, result->body};
  }
  httplib::Client client_;
};

// A port that accepts connections (the kernel completes them) but never answers a byte.
class SilentListener {
 public:
  SilentListener() : fd_(ListenOnLoopback(port_)) {}
  ~SilentListener() {
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }
  int Fd() const { return fd_; }

 private:
  int port_ = 0;  // before fd_: the listening socket fills it in
  int fd_ = -1;
};

// Needs no redis-server: what matters is that a Redis that never answers cannot hold a request.
TEST(SilentRedisTest, AnswersUnavailableWhenRedisDoesNotAnswerInTime) {
  std::signal(SIGPIPE, SIG_IGN);
  SilentListener silent;
  ASSERT_GT(silent.Port(), 0);
  const auto server = StartServer("redis://127.0.0.1:" + std::to_string(silent.Port()),
                                  {"--redis-timeout-ms", "200"});
  ASSERT_TRUE(server);
  BoardClient client(*server);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(client.Read().first, 503);
    EXPECT_EQ(client.Add("Ann", i), 503);
  }
}

// A Redis that answers every command with one error line, as one still loading its data does.
class ErrorAnsweringRedis {
 public:
  explicit ErrorAnsweringRedis(std::string error_line) : error_line_(std::move(error_line)) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~ErrorAnsweringRedis() {
    running_ = false;
    thread_.join();
  }
  int Port() const { return listener_.Port(); }

 private:
  void Serve() {
    std::vector<int> clients;
    while (running_) {
      std::vector<pollfd> waiting{{listener_.Fd(), POLLIN, 0}};
      for (const int fd : clients) waiting.push_back({fd, POLLIN, 0});
      if (poll(waiting.data(), waiting.size(), 20) <= 0) continue;
      if (waiting[0].revents & POLLIN) clients.push_back(accept(listener_.Fd(), nullptr, nullptr));
      for (std::size_t i = 1; i < waiting.size(); ++i) {
        if (!(waiting[i].revents & (POLLIN | POLLHUP))) continue;
        char command[4096];
        // hiredis sends each blocking command in one write: one reply each.
        if (recv(waiting[i].fd, command, sizeof(command), 0) > 0) {
          send(waiting[i].fd, error_line_.data(), error_line_.size(), MSG_NOSIGNAL);
        }
      }
    }
    for (const int fd : clients) close(fd);
  }
  SilentListener listener_;
  std::string error_line_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// Not-ready answers are 503 (worth a retry), not 500; with the persistence check on, a Redis that
// cannot even say how it persists is not used at all, which also answers 503.
TEST(NotReadyRedisTest, LoadingAndOtherNotReadyAnswersAre503) {
  std::signal(SIGPIPE, SIG_IGN);
  for (const char* line : {"-LOADING Redis is loading the dataset in memory\r\n",
                           "-BUSY Redis is busy running a script\r\n",
                           "-MISCONF Errors writing to the AOF file\r\n"}) {
    ErrorAnsweringRedis redis(line);
    for (const bool lossy_allowed : {false, true}) {
      TempDir dir;
      LeaderboardServerOptions options;
      options.store = "redis://127.0.0.1:" + std::to_string(redis.Port());
      options.extra_args = {"--redis-timeout-ms", "300"};
      if (lossy_allowed) options.extra_args.emplace_back("--allow-lossy-store");
      options.write_code = kWriteCode;
      options.read_code = kReadCode;
      options.log_path = (dir.Path() / "server.log").string();
      std::string error;
      auto server = LeaderboardServerProcess::Start(options, error);
      ASSERT_TRUE(server) << line << ": " << error;
      BoardClient client(*server);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(client.Read().first, 503) << line;
        EXPECT_EQ(client.Add("Ann", 3), 503) << line;
      }
      server.reset();
      // Each kind of failure once, with Redis's own words, however often it recurs.
      std::ifstream log(options.log_path);
      const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
      const std::string reason = std::string(line).substr(1, std::string(line).find(' ') - 1);
      std::size_t lines = 0;
      for (std::size_t at = text.find("redis failed"); at != std::string::npos;
           at = text.find("redis failed", at + 1)) {
        ++lines;
      }
      EXPECT_NE(text.find(reason), std::string::npos) << text;
      EXPECT_LE(lines, 2u) << text;  // the read's and the write's kind
      EXPECT_GE(lines, 1u) << text;
    }
  }
}

class RedisServerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindRedisServerProgram().empty()) GTEST_SKIP() << kNoRedisMessage;
    redis_ = StartRedis(dir_, true);
    ASSERT_TRUE(redis_);
  }

  TempDir dir_;
  std::unique_ptr<RedisServerProcess> redis_;
};

TEST_F(RedisServerProgramTest, TwoServersOnOneRedisAreOneBoard) {
  const auto first = StartServer(redis_->StoreText());
  const auto second = StartServer(redis_->StoreText());
  ASSERT_TRUE(first && second);
  BoardClient to_first(*first);
  BoardClient to_second(*second);
  EXPECT_EQ(to_first.Add("Ann+Lee", 12), 200);
  EXPECT_EQ(to_second.Read(), std::make_pair(200, std::string("Ann Lee|12\n")));
  EXPECT_EQ(to_second.Add("Ann+Lee", 9), 200);
  EXPECT_EQ(to_first.Read().second, "Ann Lee|12\n");

  // Threads raise the same two names through both servers at once.
  constexpr int kThreads = 6;
  constexpr int kWrites = 60;
  std::vector<std::map<std::string, long long>> best(kThreads);
  std::vector<int> failures(kThreads, 0);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        BoardClient clients[] = {BoardClient(*first), BoardClient(*second)};
        std::mt19937 random(static_cast<unsigned>(t) * 31u + 7u);
        for (int i = 0; i < kWrites; ++i) {
          const std::string name = i % 3 == 0 ? "Bob" : "Ann+Lee";
          const long long score = random() % 100000;
          if (clients[(t + i) % 2].Add(name, score) != 200) {
            ++failures[static_cast<std::size_t>(t)];
            continue;
          }
          long long& kept = best[static_cast<std::size_t>(t)][name];
          kept = std::max(kept, score);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(std::count(failures.begin(), failures.end(), 0), kThreads);
  long long ann = 12;
  long long bob = 0;
  for (auto& thread_best : best) {
    ann = std::max(ann, thread_best["Ann+Lee"]);
    bob = std::max(bob, thread_best["Bob"]);
  }
  const std::string ann_line = "Ann Lee|" + std::to_string(ann) + "\n";
  const std::string bob_line = "Bob|" + std::to_string(bob) + "\n";
  const std::string expected = ann >= bob ? ann_line + bob_line : bob_line + ann_line;
  EXPECT_EQ(to_first.Read().second, expected);
  EXPECT_EQ(to_second.Read().second, expected);
}

TEST_F(RedisServerProgramTest, AnswersAtOnceWithUnavailableWhileRedisIsDownAndRecoversAfter) {
  const auto server = StartServer(redis_->StoreText());
  ASSERT_TRUE(server);
  BoardClient client(*server);
  ASSERT_EQ(client.Add("Ann", 12), 200);
  ASSERT_EQ(client.Add("Bob", 7), 200);

  redis_->Kill();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(client.Read().first, 503);
    EXPECT_EQ(client.Add("Cy", i), 503);
  }
  // A server started during the outage comes up and answers the same way.
  const auto late = StartServer(redis_->StoreText());
  ASSERT_TRUE(late);
  BoardClient late_client(*late);
  EXPECT_EQ(late_client.Read().first, 503);

  std::string error;
  ASSERT_TRUE(redis_->Restart(error)) << error;
  // Each server waits out its short refusal after a failed connect, then gets through.
  for (BoardClient* each : {&client, &late_client}) {
    std::pair<int, std::string> read{503, ""};
    for (int i = 0; i < 100 && read.first == 503; ++i) {
      read = each->Read();
      if (read.first == 503) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(read, std::make_pair(200, std::string("Ann|12\nBob|7\n")));
  }
  EXPECT_EQ(late_client.Add("Bob", 20), 200);
  EXPECT_EQ(client.Read().second, "Bob|20\nAnn|12\n");
}

}  // namespace
}  // namespace Quillmoor

namespace Quillmoor {
namespace {

// A Redis that keeps no append-only file could lose acknowledged scores on a restart: the server
// will not start on it unless told to accept that.
TEST(LossyRedisTest, RefusesToStartOnARedisThatDoesNotPersistEveryWriteUnlessAllowed) {
  if (FindRedisServerProgram().empty()) GTEST_SKIP() << kNoRedisMessage;
  TempDir dir;
  const auto redis = StartRedis(dir, false, RedisPersistence::kNone);
  ASSERT_TRUE(redis);
  LeaderboardServerOptions options;
  options.store = redis->StoreText();
  options.write_code = kWriteCode;
  options.read_code = kReadCode;
  options.log_path = (dir.Path() / "server.log").string();
  std::string error;
  EXPECT_EQ(LeaderboardServerProcess::Start(options, error), nullptr);
  std::ifstream log(options.log_path);
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("does not persist every write"), std::string::npos) << text;

  options.extra_args = {"--allow-lossy-store"};
  const auto server = LeaderboardServerProcess::Start(options, error);
  ASSERT_TRUE(server) << error;
  BoardClient client(*server);
  EXPECT_EQ(client.Add("Ann", 3), 200);
  EXPECT_EQ(client.Read(), std::make_pair(200, std::string("Ann|3\n")));
}

}  // namespace
}  // namespace Quillmoor
