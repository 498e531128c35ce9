// LeaderboardManager over loopback: against the real server, and against a server that
// misbehaves (errors, silence, huge bodies, empty boards).
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "platform/http/http_client.h"
#include "progression/preference_keys.h"
#include "server_process.h"
#include "services/leaderboard_manager.h"

namespace Quillmoor {
namespace {

// Runs a LeaderboardManager inside a real engine scene and lets it talk over loopback to the real
// server, to a CannedServer with settable answers, or to a HostileServer. The LeaderboardTest
// fixture supplies preferences and an HttpClient through static pointers, and RunUntil alternates
// client polling with engine frames until a callback has filled an optional. Each test points the
// manager at its server with Configure and then judges the entries and name checks that come back.
// Those static pointers have to be cleared before the objects behind them go away.
const char* kWrite = "W0rite0code0for0tests0only0aaaaaaaaaaaaaaaaaa";
const char* kRead = "0123456789abcdef01234567";

// A canned server: answers the read path with whatever the test sets, and records writes.
class CannedServer {
 public:
  CannedServer() {
    server_.Get(R"(/lb/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      paths_.push_back(req.target);
      if (silent) {
        // 800 ms outlasts the client's time-out of 0.5 s, so the client gives up before anything
        // is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return;
      }
      res.status = status;
      res.set_content(body, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // stop makes listen_after_bind return, and the thread must be joined before its std::thread
  // object is destroyed.
  ~CannedServer() {
    server_.stop();
    thread_.join();
  }
  // Ends in a slash because the route matches paths below /lb/.
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lb/"; }
  std::vector<std::string> paths_;
  // These three are looked up at every request, so a test changes them between reads, once the
  // previous answer is in.
  std::string body;
  int status = 200;
  bool silent = false;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class LeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side apart. Tests within one process
    // reuse the name, and TearDown empties the place after each.
    dir_ = std::filesystem::temp_directory_path() / ("qm-lb-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    prefs_.Open((dir_ / "prefs.txt").string());
    PreferenceStore::SetInstance(&prefs_);
    // Held in an optional so that a test can destroy the client early, before its server stops.
    http_.emplace();
    http_->SetTimeout(0.5);
    LeaderboardManager::SetHttpClient(&*http_);
    // The component lives in the engine's scene; board_ merely points to it.
    board_ = &engine_.activeScene().CreateObject("services").AddComponent<LeaderboardManager>();
  }
  void TearDown() override {
    // The manager holds a bare pointer to the client, so it is cleared before the client is
    // destroyed. This also works after a test that has already reset http_, as resetting an empty
    // optional does nothing.
    LeaderboardManager::SetHttpClient(nullptr);
    http_.reset();
    PreferenceStore::SetInstance(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // Frames until done() or about five seconds of real time.
  template <class Done>
  void RunUntil(Done done) {
    // 500 rounds of up to 10 ms give the five seconds. If done() already holds, no frame is run.
    for (int i = 0; i < 500 && !done(); ++i) {
      http_->WaitForActivity(10);
      // Poll delivers finished requests, and RunFrame then advances the engine the manager lives
      // in, always by a sixtieth of a second however long the wait took.
      http_->Poll();
      engine_.RunFrame(1.0 / 60.0);
    }
    ASSERT_TRUE(done()) << "no answer in time";
  }
  // An empty result means that no answer came in time. It equals neither true nor false, so the
  // caller's EXPECT_EQ fails instead of reading a missing value.
  std::optional<bool> Exists(const std::string& name) {
    std::optional<bool> answer;
    board_->CheckUsernameExists(name, [&](bool taken) { answer = taken; });
    RunUntil([&] { return answer.has_value(); });
    return answer;
  }
  // Unlike Exists, this tells a name that is taken from a board that could not be read.
  std::optional<NameCheck> Check(const std::string& name) {
    std::optional<NameCheck> answer;
    board_->CheckUsername(name, [&](NameCheck found) { answer = found; });
    RunUntil([&] { return answer.has_value(); });
    return answer;
  }

  // Declared first and so destroyed last: the manager outlives http_ and prefs_, which is why
  // TearDown clears both static pointers.
  Engine engine_;
  PreferenceStore prefs_;
  std::optional<HttpClient> http_;
  LeaderboardManager* board_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(LeaderboardTest, WritesAndReadsTheRealServer) {
  LeaderboardServerOptions o;
  o.db_path = (dir_ / "board.db").string();
  o.write_code = kWrite;
  o.read_code = kRead;
  std::string error;
  auto server = LeaderboardServerProcess::Start(o, error);
  ASSERT_TRUE(server) << error;
  board_->Configure(server->BaseUrl(), kWrite, kRead);

  std::optional<bool> connected;
  board_->CheckConnectedToLeaderboardServices([&](bool ok) { connected = ok; });
  RunUntil([&] { return connected.has_value(); });
  EXPECT_TRUE(*connected);
  EXPECT_EQ(Exists("Ann Lee"), false) << "an empty board has every name free";

  std::vector<std::string> reported;
  // Set after the connection check and the first name check, so the reports counted below come
  // from the writes alone.
  http_->SetObserver([&](const HttpRequestReport& r) { reported.emplace_back(r.url); });
  // Bob and bob differ by case and must become two entries, while the bar in a|b would break the
  // line format.
  const std::pair<const char*, int> players[] = {{"Ann Lee", 12}, {"Bob", 7}, {"bob", 9}, {"a|b", 3}};
  for (auto [name, level] : players) {
    prefs_.SetString(PreferenceKeys::PPK_SAVED_USER_NAME, name);
    prefs_.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, level);
    // The manager takes name and level from the preferences, which the next round overwrites, so
    // each call has to pick up its values before it returns.
    board_->SetPlayerLeaderboardData();
  }
  // These writes are given no callback, so the end is seen from the client's pending count.
  RunUntil([&] { return http_->PendingCount() == 0; });
  // The refused write is reported as well, which makes four reports for three stored names.
  ASSERT_EQ(reported.size(), 4u);
  // The writes run side by side, so they finish in any order.
  EXPECT_EQ(std::count_if(reported.begin(), reported.end(),
                          [](const std::string& url) { return url.find("/add-pipe/Ann+Lee/12") != std::string::npos; }),
            1);
  for (const auto& url : reported) EXPECT_EQ(url.find(kWrite), std::string::npos) << "the write code is redacted";

  std::optional<std::vector<LeaderboardParams>> entries;
  board_->GetPlayerLeaderboardData([&](std::vector<LeaderboardParams> e) { entries = std::move(e); });
  RunUntil([&] { return entries.has_value(); });
  ASSERT_EQ(entries->size(), 3u) << "the server refuses a name with a bar";
  EXPECT_EQ((*entries)[0].Username(), "Ann Lee");
  EXPECT_EQ((*entries)[0].Level(), 12);
  // The levels 12, 9 and 7 come best first, so bob stands before Bob.
  EXPECT_EQ((*entries)[1].Username(), "bob");
  EXPECT_EQ(Exists("Bob"), true);
  EXPECT_EQ(Exists("BOB"), false) << "names differ by case";
  // The client goes first: its observer refers to the local vector reported, and its open
  // connections should be closed when the server stops.
  http_.reset();
  server->Stop();
}

TEST_F(LeaderboardTest, FailedReadsCountNamesAsTakenOrUnreadAndGiveEmptyBoards) {
  CannedServer canned;
  board_->Configure(canned.Base(), kWrite, kRead);
  // One canned answer with the three results expected from it: taken for Exists, check for Check,
  // and entries for the size of the board read.
  struct Case {
    const char* what;
    int status;
    bool silent;
    std::string body;
    bool taken;
    NameCheck check;
    std::size_t entries;
  };
  constexpr NameCheck kUnread = NameCheck::kBoardUnreadable;
  // A failed read must not declare a name free, so its rows have taken set even where the body
  // does not hold Zed. The 500 and 503 rows carry well-formed lines yet expect no entries, so the
  // body of an error is not parsed. Among the garbage lines Ann|3 alone has a bar followed by a
  // number, which leaves one entry. The last row is one byte over the client's body limit.
  const Case cases[] = {
      {"server error", 500, false, "Ann|3\n", true, kUnread, 0},
      {"store unavailable", 503, false, "Zed|3\n", true, kUnread, 0},
      {"too many wrong codes", 429, false, "", true, kUnread, 0},
      {"no answer", 200, true, "", true, kUnread, 0},
      {"empty board", 200, false, "", false, NameCheck::kFree, 0},
      {"garbage lines", 200, false, "\x01\x02|\n|||\nzz\nAnn|3\r\n", false, NameCheck::kFree, 1},
      {"name on the board", 200, false, "Ann|3\nZed|2\n", true, NameCheck::kTaken, 2},
      {"over 1 MiB", 200, false, std::string(1024 * 1024 + 1, 'x'), true, kUnread, 0},
  };
  for (const Case& c : cases) {
    canned.status = c.status;
    canned.silent = c.silent;
    canned.body = c.body;
    EXPECT_EQ(Exists("Zed"), c.taken) << c.what;
    EXPECT_EQ(Check("Zed"), c.check) << c.what;
    // A fresh optional for each case, so an earlier answer cannot end the wait. The callback is
    // expected after a failed read too, with an empty list.
    std::optional<std::vector<LeaderboardParams>> entries;
    board_->GetPlayerLeaderboardData([&](std::vector<LeaderboardParams> e) { entries = std::move(e); });
    RunUntil([&] { return entries.has_value(); });
    EXPECT_EQ(entries->size(), c.entries) << c.what;
  }
}

// A board server that means harm, and a second one on another host that it redirects to.
class HostileServer {
 public:
  enum class Mode { kHugeName, kManyLines, kRedirectAway, kRedirectHome, kEscapes };

  HostileServer() {
    board_.Get(R"(/lb/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      // Tested before the mode, because the redirected request arrives while mode is still
      // kRedirectHome and would otherwise be sent on again and again.
      if (req.path.find("/home") != std::string::npos) {
        res.set_content("Home|7\n", "text/plain");
        return;
      }
      switch (mode) {
        case Mode::kHugeName:
          // The body has 1,000,089 bytes, just under the 1 MiB the client accepts, so it is the
          // line limit that gets tested and not the body limit.
          res.set_content("Ann|3\n" + std::string(1000 * 1000, 'M') + "|99\nBob|2\n" + std::string(70, 'N') + "|8\n",
                          "text/plain");
          break;
        case Mode::kManyLines: {
          std::string body;
          // The levels run from 0 to 999 over and over. The body is about 589,000 bytes, so it
          // also passes the client's body limit and reaches the parser.
          for (int i = 0; i < 100000; ++i) body += "p|" + std::to_string(i % 1000) + "\n";
          res.set_content(body, "text/plain");
          break;
        }
        case Mode::kRedirectAway: res.set_redirect(other_.Url("/lb/steal")); break;
        // A redirect without scheme and host stays on the server that sent it.
        case Mode::kRedirectHome: res.set_redirect(req.path + "/home"); break;
        case Mode::kEscapes:
          // Holds terminal control sequences, one of them with the two-byte UTF-8 form of U+009B.
          // The literal is split after \x9b because the digits 31 would otherwise be read as part
          // of the hex escape.
          res.set_content("\x1b]0;owned\x07\x1b[2J|5\n\xc2\x9b" "31mRed|4\n", "text/plain");
          break;
      }
    });
    port_ = board_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { board_.listen_after_bind(); });
  }
  ~HostileServer() {
    // Handlers of board_ use other_, so the board is stopped and its thread joined before any
    // member is destroyed.
    board_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lb/"; }
  int OtherHostRequests() const { return other_.requests; }

  // Read by the handler at each request; a test sets it before it starts a read.
  Mode mode = Mode::kHugeName;

 private:
  // Reached by another host name ("localhost" against the board's "127.0.0.1").
  struct Other {
    // Answers every path with a high score, so a client that followed the redirect would show it
    // both in the entries and in the request count.
    Other() {
      server.Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content("Mallory|1000000\n", "text/plain");
      });
      port = server.bind_to_any_port("127.0.0.1");
      thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Other() {
      server.stop();
      thread.join();
    }
    std::string Url(const std::string& path) const { return "http://localhost:" + std::to_string(port) + path; }
    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Raised on a server thread and read by the test, hence atomic.
    std::atomic<int> requests{0};
  } other_;
  httplib::Server board_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(LeaderboardTest, AHostileBoardIsReadOnlyAsFarAsABoardCanHold) {
  HostileServer hostile;
  board_->Configure(hostile.Base(), kWrite, kRead);
  // Without an answer this returns an empty board, but the assertion in RunUntil has then already
  // failed the test.
  auto read = [&] {
    std::optional<std::vector<LeaderboardParams>> entries;
    board_->GetPlayerLeaderboardData([&](std::vector<LeaderboardParams> e) { entries = std::move(e); });
    RunUntil([&] { return entries.has_value(); });
    return entries.value_or(std::vector<LeaderboardParams>{});
  };

  hostile.mode = HostileServer::Mode::kHugeName;
  std::vector<LeaderboardParams> entries = read();
  // Four lines arrive and one is dropped. The rest sort by level as 8, 3 and 2, which puts the cut
  // name of 70 N first and Ann second.
  ASSERT_EQ(entries.size(), 3u) << "the megabyte line is dropped, its neighbours kept";
  EXPECT_EQ(entries[0].Level(), 8);
  EXPECT_EQ(entries[0].Username(), std::string(64, 'N')) << "a long name is cut to what a row can show";
  EXPECT_EQ(entries[1].Username(), "Ann");

  hostile.mode = HostileServer::Mode::kManyLines;
  entries = read();
  EXPECT_EQ(entries.size(), 100u) << "the view's 100 best, from the first 10,000 lines";
  // The first 10,000 lines hold each level from 0 to 999 ten times, so the best level is among
  // them.
  EXPECT_EQ(entries.front().Level(), 999);

  hostile.mode = HostileServer::Mode::kRedirectAway;
  EXPECT_TRUE(read().empty());
  EXPECT_EQ(Exists("Mallory"), true) << "a refused read counts the name as taken, as any failed read";
  EXPECT_EQ(hostile.OtherHostRequests(), 0) << "the other host is never asked";

  hostile.mode = HostileServer::Mode::kRedirectHome;
  entries = read();
  ASSERT_EQ(entries.size(), 1u) << "a redirect on the same server is followed";
  EXPECT_EQ(entries[0].Username(), "Home");

  hostile.mode = HostileServer::Mode::kEscapes;
  ::setenv("QUILLMOOR_DEBUG_LOG", "1", 1);
  ::testing::internal::CaptureStderr();
  // Neither name on this board equals Zed, so the answer is free; what matters is how the names
  // appear in the log.
  EXPECT_EQ(Exists("Zed"), false);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ::unsetenv("QUILLMOOR_DEBUG_LOG");
  // The control bytes must show up as readable \x escapes, with the printable rest of the name
  // left as it was.
  EXPECT_NE(log.find("\\x1b]0;owned\\x07\\x1b[2J Zed"), std::string::npos) << log;
  EXPECT_NE(log.find("\\xc2\\x9b31mRed Zed"), std::string::npos) << log;
  for (const char c : log) {
    // char may be signed, and then 0x9B would be negative and fail the comparison with 0x20.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F && b != 0x9B)) << "raw control byte " << int{b} << " in the log";
  }
  // hostile is destroyed at the end of this body, before TearDown runs, so the client has to be
  // detached and dropped here.
  LeaderboardManager::SetHttpClient(nullptr);
  http_.reset();  // closes the kept-alive connections before the servers stop
}

// Configure is not called here. The connection check still has to answer, with false, and the
// write must not queue a request.
TEST_F(LeaderboardTest, UnconfiguredBoardFailsWithoutRequests) {
  std::optional<bool> connected;
  board_->CheckConnectedToLeaderboardServices([&](bool ok) { connected = ok; });
  RunUntil([&] { return connected.has_value(); });
  EXPECT_FALSE(*connected);
  board_->SetPlayerLeaderboardData();
  EXPECT_EQ(http_->PendingCount(), 0u);
}

}  // namespace
}  // namespace Quillmoor
