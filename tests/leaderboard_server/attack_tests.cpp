// The real server program under the attacks that once took it down: a request asking for many
// byte ranges, thousands of idle and trickling connections (with SIGTERM among them), a request
// hidden in another's body, pipelining, and a client guessing codes. Relies on the server-process
// helper and raw sockets from 127.0.0.x.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "raw_http.h"
#include "redis_fixture.h"
#include "server_process.h"
#include "test_codes.h"

namespace Quillmoor {
namespace {

using std::chrono::milliseconds;

class AttackTest : public ::testing::Test {
 protected:
  void StartServer(std::vector<std::string> extra_args = {}) {
    LeaderboardServerOptions options;
    options.db_path = (dir_.Path() / "board.db").string();
    options.write_code = kWriteCode;
    options.read_code = kReadCode;
    options.extra_args = std::move(extra_args);
    std::string error;
    server_ = LeaderboardServerProcess::Start(options, error);
    ASSERT_TRUE(server_) << error;
  }

  // The answers to `requests` sent at once on one connection from `from`.
  std::vector<RawAnswer> Exchange(const std::string& requests, const std::string& from = "127.0.0.1",
                                  milliseconds patience = milliseconds(500)) {
    const int fd = ConnectFrom(from, server_->Port());
    EXPECT_GE(fd, 0);
    if (fd < 0) return {};
    EXPECT_TRUE(SendAll(fd, requests));
    const std::string received = ReceiveUntilQuiet(fd, patience);
    close(fd);
    return ParseAnswers(received);
  }
  RawAnswer Get(const std::string& path, const std::string& from = "127.0.0.1") {
    const auto answers = Exchange(GetRequest("/lb/" + path, "Connection: close\r\n"), from);
    return answers.empty() ? RawAnswer{} : answers.front();
  }
  std::string Board() { return Get(std::string(kReadCode) + "/pipe").body; }
  int Add(const std::string& name, int score) {
    return Get(std::string(kWriteCode) + "/add-pipe/" + name + "/" + std::to_string(score)).status;
  }

  TempDir dir_;
  std::unique_ptr<LeaderboardServerProcess> server_;
};

TEST_F(AttackTest, ManyOverlappingRangesGetOneWholeCopyOfTheBoard) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Add("Player+" + std::to_string(i), i), 200);
  const std::string board = Board();
  ASSERT_GT(board.size(), 400u);
  std::string ranges = "Range: bytes=0-";
  for (int i = 0; i < 2000; ++i) ranges += ",0-";
  const auto answers =
      Exchange(GetRequest(std::string("/lb/") + kReadCode + "/pipe", ranges + "\r\nConnection: close\r\n"));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  ASSERT_EQ(answers[0].body.size(), board.size()) << "not one whole copy";
  EXPECT_EQ(answers[0].body, board);
}

TEST_F(AttackTest, ARequestHiddenInABodyIsNeverRun) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const std::string hidden =
      GetRequest(std::string("/lb/") + kWriteCode + "/add-pipe/Eve/99", "Connection: close\r\n");
  const std::string read = std::string("/lb/") + kReadCode + "/pipe";
  const std::string length = "Content-Length: " + std::to_string(hidden.size()) + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;  // of the one answer
  };
  const Case cases[] = {
      {"a body, read and dropped", GetRequest(read, length) + hidden, 200},
      {"length and chunked both", GetRequest(read, length + "Transfer-Encoding: chunked\r\n") + hidden, 400},
      {"chunked and length both", GetRequest(read, "Transfer-Encoding: chunked\r\n" + length) + hidden, 400},
      {"an encoding without chunked", GetRequest(read, "Transfer-Encoding: gzip\r\n") + hidden, 400},
      {"two lengths", GetRequest(read, length + length) + hidden, 400},
      {"a body past the limit",
       GetRequest(read, "Content-Length: 100000\r\n") + std::string(8000, 'x') + hidden, 413},
  };
  for (const Case& each : cases) {
    const auto answers = Exchange(each.request);
    ASSERT_EQ(answers.size(), 1u) << each.what;
    EXPECT_EQ(answers[0].status, each.status) << each.what;
  }
  EXPECT_EQ(Board(), "");
}

TEST_F(AttackTest, PipelinedRequestsAreAnsweredInOrder) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  std::string requests;
  std::string board;
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) {
    // Scores fall, so each new name goes last on the board.
    const std::string name = "P" + std::to_string(i);
    requests += GetRequest(std::string("/lb/") + kWriteCode + "/add-pipe/" + name + "/" +
                           std::to_string(100 - i));
    requests += GetRequest(std::string("/lb/") + kReadCode + "/pipe");
    board += name + "|" + std::to_string(100 - i) + "\n";
    expected.insert(expected.end(), {"OK\n", board});
  }
  const auto answers = Exchange(requests);
  ASSERT_EQ(answers.size(), 10u);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].status, 200) << i;
    EXPECT_EQ(answers[i].body, expected[i]) << i;
  }
}

TEST_F(AttackTest, AGuessingClientIsHeldBackWithoutLearningAnythingAndOthersAreNot) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  // 40 guesses, then the right code at once behind them: its answer must look like a guess's. (Sent
  // later, it could find the address's allowance refilled; the allowance is a few a second.)
  std::string requests;
  for (int i = 0; i < 40; ++i) requests += GetRequest("/lb/guess" + std::to_string(i) + "abcdefghijkl/pipe");
  requests += GetRequest(std::string("/lb/") + kReadCode + "/pipe", "Connection: close\r\n");
  const auto answers = Exchange(requests, "127.0.0.7");
  ASSERT_EQ(answers.size(), 41u);
  int refused = 0;
  int held_back = 0;
  for (std::size_t i = 0; i < 40; ++i) {
    refused += answers[i].status == 403 ? 1 : 0;
    held_back += answers[i].status == 429 ? 1 : 0;
  }
  EXPECT_GE(refused, 5);
  EXPECT_GE(held_back, 20);
  EXPECT_EQ(refused + held_back, 40);
  EXPECT_EQ(answers.back().status, 429) << "the right code from the guessing address";
  EXPECT_EQ(Get(std::string(kReadCode) + "/pipe", "127.0.0.8").status, 200);
}

// Behind a trusted proxy the client is the first forwarded hop: one player's guesses do not hold
// back the others coming through the same proxy, and a client elsewhere cannot claim a hop.
TEST_F(AttackTest, BehindATrustedProxyWrongCodesCountAgainstTheForwardedClient) {
  ASSERT_NO_FATAL_FAILURE(StartServer({"--trust-proxy", "127.0.0.1"}));
  const auto from = [](const char* hop) { return std::string("X-Forwarded-For: ") + hop + ", 127.0.0.9\r\n"; };
  const std::string read = std::string("/lb/") + kReadCode + "/pipe";
  std::string requests;
  for (int i = 0; i < 30; ++i) {
    requests += GetRequest("/lb/guess" + std::to_string(i) + "abcdefghijkl/pipe", from("10.0.0.1"));
  }
  requests += GetRequest(read, from("10.0.0.1"));  // the guesser, right code, at once
  requests += GetRequest(read, from("10.0.0.2") + "Connection: close\r\n");  // another player
  const auto answers = Exchange(requests);
  ASSERT_EQ(answers.size(), 32u);
  EXPECT_EQ(answers[29].status, 429);
  EXPECT_EQ(answers[30].status, 429);
  EXPECT_EQ(answers[31].status, 200);
  // Not from the proxy: the header is the client's own word and is not taken.
  const auto direct = Exchange(GetRequest(read, from("10.0.0.1") + "Connection: close\r\n"), "127.0.0.3");
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(direct[0].status, 200);
}

// Thousands of connections that never finish a request, half of them sending a byte now and then:
// the server holds them without a thread each, a normal reader is still answered at once, those
// past the per-address cap are closed, tricklers are cut at the deadline, and SIGTERM still ends
// the server promptly.
TEST_F(AttackTest, IdleAndTricklingConnectionsDoNotStopServiceOrShutdown) {
  constexpr int kAddresses = 40;
  constexpr int kPerAddress = 50;  // 2,000 in all, each address under its cap
  ASSERT_TRUE(RaiseOpenFileLimit(kAddresses * kPerAddress + 512)) << "needs more open files";
  ASSERT_NO_FATAL_FAILURE(StartServer({"--request-deadline-ms", "2000", "--connections-per-address",
                                       std::to_string(kPerAddress)}));
  ASSERT_EQ(Add("Ann", 3), 200);

  std::vector<int> idle;
  std::vector<int> trickling;
  for (int a = 0; a < kAddresses; ++a) {
    const std::string from = "127.0.0." + std::to_string(10 + a);
    for (int c = 0; c < kPerAddress; ++c) {
      const int fd = ConnectFrom(from, server_->Port());
      ASSERT_GE(fd, 0) << from;
      (c % 2 == 0 ? idle : trickling).push_back(fd);
    }
  }
  const int over_cap = ConnectFrom("127.0.0.10", server_->Port());
  ASSERT_GE(over_cap, 0);
  EXPECT_TRUE(ClosedByPeer(over_cap, milliseconds(1000)));
  close(over_cap);

  std::atomic<bool> trickle{true};
  // Stopped and joined on every way out, a failed assertion included.
  struct Stopper {
    std::atomic<bool>& flag;
    std::thread thread;
    ~Stopper() {
      flag.store(false);
      if (thread.joinable()) thread.join();
    }
  } trickler{trickle, std::thread([&] {
    const std::string request = GetRequest("/lb/x/pipe");
    for (std::size_t byte = 0; trickle.load(); byte = (byte + 1) % request.size()) {
      for (const int fd : trickling) send(fd, request.data() + byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(milliseconds(200));
    }
  })};
  for (int i = 0; i < 10; ++i) {
    const int fd = ConnectFrom("127.0.0.1", server_->Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, GetRequest(std::string("/lb/") + kReadCode + "/pipe", "Connection: close\r\n")));
    const auto answers = ParseAnswers(ReceiveUntilQuiet(fd, milliseconds(1000)));
    close(fd);
    ASSERT_EQ(answers.size(), 1u) << "read " << i << " not answered within a second";
    EXPECT_EQ(answers[0].body, "Ann|3\n");
  }
  // A trickler never completes its headers, so the deadline cuts it.
  EXPECT_TRUE(ClosedByPeer(trickling.front(), milliseconds(3000)));

  // Stop() sends SIGTERM and waits, killing the server only after 10 s.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(server_->Stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5))
      << "SIGTERM did not end the server within 5 s";
  for (const int fd : idle) close(fd);
  for (const int fd : trickling) close(fd);
}

}  // namespace
}  // namespace Quillmoor
