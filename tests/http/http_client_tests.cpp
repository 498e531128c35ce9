// HttpClient against a misbehaving in-process server (cpp-httplib) and against the real
// leaderboard server on loopback: success rule, body limit, time-out, bytes kept, when completions
// run, and what the observer may see.
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/http/http_client.h"
#include "server_process.h"

namespace Quillmoor {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// The tests queue Gets on an HttpClient, poll it until nothing is pending, then compare what the
// completion left in an Outcome with what the observer left in a SeenReport. Record builds the
// completion, PollUntilIdle drives the client, and Fetch joins the two for a single request. The
// HttpClientTest fixture pairs the client with a MisbehavingServer that answers from its own
// threads, while RealServerTest starts the leaderboard program. Completions write through a
// reference, so an Outcome has to stay in place until its request is finished or dropped.
struct Outcome {
  int calls = 0;
  bool success = false;
  std::string body;
};

// The lambda keeps a reference, so the Outcome must neither move nor go out of scope while the
// request is pending. Counting calls instead of setting a flag lets a test notice a completion
// that runs twice.
HttpClient::Completion Record(Outcome& outcome) {
  return [&outcome](bool success, std::string body) {
    ++outcome.calls;
    outcome.success = success;
    outcome.body = std::move(body);
  };
}

// Polls like a frame loop until nothing is pending (or a generous guard runs out).
void PollUntilIdle(HttpClient& client) {
  const auto guard = std::chrono::steady_clock::now() + 10s;
  // The count is taken anew each round because a completion run by Poll may start another request;
  // the loop then goes on until that one is finished too.
  while (client.PendingCount() > 0 && std::chrono::steady_clock::now() < guard) {
    client.WaitForActivity(20);
    client.Poll();
  }
  // A fatal assertion in a helper leaves the helper, not the test. Fetch therefore still checks
  // the number of calls afterwards and names the URL.
  ASSERT_EQ(client.PendingCount(), 0u) << "requests still pending after 10 s";
}

// A server that answers wrongly on purpose, one behaviour per path.
class MisbehavingServer {
 public:
  // Options and routes are set before bind_to_any_port, because binding creates the socket and
  // runs the socket callback. The port is known before the thread starts, so Url works as soon as
  // the constructor returns.
  MisbehavingServer() {
    // Idle keep-alive connections each hold a worker; leave room for every test's requests at once.
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Sends small answers at once instead of letting the system hold them back to merge them with
    // later data.
    server_.set_tcp_nodelay(true);
    // The library listens with a backlog of 5; a burst past that waits a second for a retry.
    server_.set_socket_options([this](socket_t socket) {
      // Setting a callback replaces the library's default one, so the defaults are applied here by
      // hand.
      httplib::default_socket_options(socket);
      listen_socket_ = socket;
    });
    // The number in the path becomes the status, and error statuses carry a body too. That lets a
    // test see that the client withholds the body of a failed request.
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_content("status body", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/status/200");
    });
    // The same server under another host name is another origin.
    server_.Get("/away", [this](const httplib::Request&, httplib::Response& response) {
      // port_ is still -1 when this handler is registered; it is read through this when a request
      // arrives, after binding has set it.
      response.set_redirect("http://localhost:" + std::to_string(port_) + "/status/200");
    });
    // Host and port stay the same here, so the scheme alone makes this another origin.
    server_.Get("/other-scheme", [this](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("https://127.0.0.1:" + std::to_string(port_) + "/status/200");
    });
    // This redirect stays on its own origin, so the origin rule does not stop it; the client has
    // to give up on the repetition itself.
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
    // set_content knows the whole size, so the answer announces its length up front. /sized/0
    // gives an empty body that is still a success.
    server_.Get(R"(/sized/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "text/plain");
    });
    // No length announced: the client only learns the size while receiving.
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const std::size_t total = std::stoul(request.matches[1]);
      // The library calls the provider again and again with the number of bytes sent so far, until
      // done() ends the body. For 1048577 bytes that makes sixteen chunks of 65536 and a last one
      // of a single byte.
      response.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= total) {
          sink.done();
          return true;
        }
        const std::string chunk(std::min<std::size_t>(64 * 1024, total - offset), 'y');
        // The result of write is passed on, so the transfer ends when the client has closed the
        // connection.
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& response) {
      // The s suffix keeps the zero byte and what follows it; as a plain C string the content
      // would end at the zero.
      response.set_content("Ann|1\r\n\0\xff|\x01\n"s, "application/octet-stream");
    });
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      // Holds a worker until the destructor sets release_. The predicate covers both spurious
      // wake-ups and a release that came before the wait began.
      released_.wait(lock, [this] { return release_; });
      response.set_content("too late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_socket_ is filled by the callback during bind_to_any_port, so this call has to follow
    // it. One test starts 17 requests together, well above 5 and well below 64.
    listen(listen_socket_, 64);
    // listen_after_bind blocks until the server is stopped, hence the separate thread.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The order matters: hanging handlers are released first, then the server is stopped, then the
  // thread is joined. The listening thread waits for its workers on the way out, so a handler
  // still stuck in /hang would keep join from returning.
  ~MisbehavingServer() {
    {
      // Setting the flag under the mutex means a handler cannot miss the notification between
      // testing release_ and going to sleep.
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    // stop() only acts once the server is listening.
    while (thread_.joinable() && !server_.is_running()) std::this_thread::sleep_for(1ms);
    server_.stop();
    thread_.join();
  }
  // The path has to begin with a slash, since it follows the port directly.
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = -1;
  int listen_socket_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// client_ is declared after server_ and is therefore destroyed first, while the server is still
// running.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The texts are copied into strings of the fixture's own, so the entries stay valid after the
    // callback has returned.
    client_.SetObserver([this](const HttpRequestReport& report) {
      reports_.push_back({std::string(report.url), report.success, report.status, report.bytes,
                          report.seconds, std::string(report.failure)});
    });
  }

  // Runs one request from start to end. A followed redirect still counts as one request, so
  // exactly one completion is expected.
  Outcome Fetch(const std::string& url) {
    Outcome outcome;
    client_.Get(url, Record(outcome));
    PollUntilIdle(client_);
    EXPECT_EQ(outcome.calls, 1) << url;
    return outcome;
  }

  // SetUp fills this with a braced list, so the order of the fields must match the order there.
  struct SeenReport {
    std::string url;
    bool success;
    int status;
    std::size_t bytes;
    double seconds;
    std::string failure;
  };

  MisbehavingServer server_;
  HttpClient client_;
  std::vector<SeenReport> reports_;
};

// The pairs around the border matter most: 399 succeeds and 400 fails. A failed request gives an
// empty body although the server sent one, and the failure text is empty exactly when the request
// succeeded.
TEST_F(HttpClientTest, SucceedsExactlyForStatusesBelow400) {
  const struct {
    int status;
    bool success;
  } cases[] = {{200, true}, {203, true}, {399, true}, {400, false},
               {403, false}, {404, false}, {500, false}, {503, false}};
  for (const auto& c : cases) {
    const Outcome outcome = Fetch(server_.Url("/status/" + std::to_string(c.status)));
    EXPECT_EQ(outcome.success, c.success) << c.status;
    EXPECT_EQ(outcome.body, c.success ? "status body" : "") << c.status;
    // Calling back() on an empty vector is undefined, so a missing report has to end the test
    // here.
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_.back().status, c.status);
    EXPECT_EQ(reports_.back().success, c.success);
    EXPECT_EQ(reports_.back().failure.empty(), c.success);
  }
  const Outcome moved = Fetch(server_.Url("/moved"));
  EXPECT_TRUE(moved.success);
  EXPECT_EQ(moved.body, "status body");
}

TEST_F(HttpClientTest, FollowsRedirectsOnlyOnTheSameSchemeHostAndPort) {
  // The three paths differ from the request in host, in scheme and in nothing at all. All of them
  // must end as a refused redirect, not as a connection or time-out error.
  for (const char* path : {"/away", "/other-scheme", "/loop"}) {
    const Outcome outcome = Fetch(server_.Url(path));
    EXPECT_FALSE(outcome.success) << path;
    EXPECT_EQ(outcome.body, "") << path;
    ASSERT_FALSE(reports_.empty());
    EXPECT_NE(reports_.back().failure.find("redirect refused"), std::string::npos) << path << ": " << reports_.back().failure;
  }
}

TEST_F(HttpClientTest, FailsABodyOverOneMebibyteAnnouncedOrNot) {
  const std::size_t limit = HttpClient::kMaxBodyBytes;
  // Pins the limit itself, because the failure text expected below spells out 1 MiB.
  ASSERT_EQ(limit, 1024u * 1024u);
  for (const std::string kind : {"/sized/", "/chunked/"}) {
    // The limit is inclusive: 1048576 bytes pass and 1048577 fail, whether the size is announced
    // or found out while receiving.
    const Outcome at_limit = Fetch(server_.Url(kind + std::to_string(limit)));
    EXPECT_TRUE(at_limit.success) << kind;
    EXPECT_EQ(at_limit.body.size(), limit) << kind;

    const Outcome over = Fetch(server_.Url(kind + std::to_string(limit + 1)));
    EXPECT_FALSE(over.success) << kind;
    EXPECT_EQ(over.body, "") << kind;
    EXPECT_EQ(reports_.back().failure, "body over 1 MiB") << kind;
    // The surplus byte must not be counted as received, even in the chunked case, where it shows
    // up after the limit has been reached.
    EXPECT_LE(reports_.back().bytes, limit) << kind;
  }
}

TEST_F(HttpClientTest, TimesOutAServerThatNeverAnswers) {
  EXPECT_EQ(client_.Timeout(), HttpClient::kDefaultTimeoutSeconds);
  client_.SetTimeout(0.3);
  const auto started = std::chrono::steady_clock::now();
  // The wait must end through the client's own time-out of 0.3 s. The lower bound of 0.29 leaves
  // room for timer rounding, and the upper bound of 5 s stays below the 10 s guard of
  // PollUntilIdle, so the guard cannot pass for a time-out.
  const Outcome outcome = Fetch(server_.Url("/hang"));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(reports_.back().failure, "timed out");
  // No status line ever arrived, which is reported as status 0.
  EXPECT_EQ(reports_.back().status, 0);
  EXPECT_GE(waited, 0.29);
  EXPECT_LT(waited, 5.0);
}

TEST_F(HttpClientTest, HandsOverTheBodyByteForByte) {
  const Outcome outcome = Fetch(server_.Url("/bytes"));
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.body, "Ann|1\r\n\0\xff|\x01\n"s);
  // Three letters, bar, digit, CR, LF, zero, 0xff, bar, 0x01 and LF make 12 bytes; a lower count
  // would mean the body was cut at the zero.
  EXPECT_EQ(reports_.back().bytes, 12u);
}

TEST_F(HttpClientTest, CompletesOnlyInsidePollAlsoWhenTheRequestCannotStart) {
  // A port nobody listens on, and a scheme the client refuses.
  const int closed_port = [] {
    // Bound without listening, then closed: connecting there is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The braces leave sin_port at 0, which asks the system for any free port; getsockname then
    // writes the chosen one back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(fd);
    return static_cast<int>(ntohs(address.sin_port));
  }();
  // One request fails on connecting, one on its scheme and one on its syntax, while the last
  // succeeds, so a bad request must not disturb its neighbours.
  const std::string urls[] = {"http://127.0.0.1:" + std::to_string(closed_port) + "/x",
                              "ftp://127.0.0.1/x", "not a url", server_.Url("/status/200")};
  Outcome outcomes[4];
  for (int i = 0; i < 4; ++i) client_.Get(urls[i], Record(outcomes[i]));
  // Even a request that is bound to fail must not call back from inside Get; it counts as pending
  // until Poll delivers the failure.
  for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(client_.PendingCount(), 4u);
  PollUntilIdle(client_);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(outcomes[i].calls, 1) << urls[i];
  EXPECT_FALSE(outcomes[0].success);
  EXPECT_FALSE(outcomes[1].success);
  EXPECT_FALSE(outcomes[2].success);
  EXPECT_TRUE(outcomes[3].success);
  ASSERT_EQ(reports_.size(), 4u);
  // Reports may come in any order, so they are told apart by success and not by index.
  for (const SeenReport& report : reports_) {
    if (!report.success) {
      EXPECT_EQ(report.status, 0) << report.url;
    }
  }
}

TEST_F(HttpClientTest, RunsManyRequestsAtOnceAndLetsCompletionsStartMore) {
  // Created at full size, because the completions refer to the elements and a growing vector would
  // move them.
  std::vector<Outcome> outcomes(16);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    client_.Get(server_.Url("/sized/" + std::to_string(i)), Record(outcomes[i]));
  }
  Outcome chained;
  Outcome first;
  // This completion calls Get while Poll is still running completions, so the client has to accept
  // new requests at that point.
  client_.Get(server_.Url("/status/200"), [&](bool success, std::string body) {
    first = {1, success, std::move(body)};
    client_.Get(server_.Url("/sized/3"), Record(chained));
  });
  PollUntilIdle(client_);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i].calls, 1);
    EXPECT_TRUE(outcomes[i].success);
    // Each body is as long as its index, so answers handed to the wrong request would show.
    EXPECT_EQ(outcomes[i].body, std::string(i, 'x'));
  }
  EXPECT_TRUE(first.success);
  EXPECT_EQ(chained.calls, 1);
  EXPECT_EQ(chained.body, "xxx");
}

// The Outcome lives outside the inner scope, so a completion run by the client's destructor would
// be counted in it.
TEST_F(HttpClientTest, DroppingTheClientAbandonsRunningRequestsSilently) {
  Outcome outcome;
  {
    HttpClient short_lived;
    short_lived.Get(server_.Url("/hang"), Record(outcome));
    short_lived.Poll();
  }
  EXPECT_EQ(outcome.calls, 0);
}

TEST_F(HttpClientTest, RedactsEverySecretInWhatIsReported) {
  client_.AddSecret("abc");
  client_.AddSecret("abcdef");  // holds the shorter one: must still vanish whole
  // An empty text is found at every position of a string, so it has to be ignored as a secret.
  client_.AddSecret("");
  EXPECT_EQ(client_.Redact("/x/abcdef/abc/abcabc?q=abcdef"), "/x/***/***/******?q=***");
  // The secret stands at the end of one path and at the start of the other. No route matches
  // either path, but requests that fail are reported too.
  Fetch(server_.Url("/status/404/abcdef"));
  Fetch(server_.Url("/abc/status/200"));
  ASSERT_EQ(reports_.size(), 2u);
  for (const SeenReport& report : reports_) {
    EXPECT_EQ(report.url.find("abc"), std::string::npos) << report.url;
    EXPECT_NE(report.url.find("***"), std::string::npos) << report.url;
  }
  // Fetch finishes one request before the next begins, so here the order of the reports is fixed.
  EXPECT_EQ(reports_[0].url, server_.Url("/status/404/***"));
}

// The real server, started as a program, as the game's client will use it.
class RealServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillmoor-http-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern then holds
    // the name of the new directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    LeaderboardServerOptions options;
    options.db_path = (dir_ / "board.db").string();
    options.write_code = kWrite;
    options.read_code = kRead;
    std::string error;
    server_ = LeaderboardServerProcess::Start(options, error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override {
    // The server has its database in this directory, so it goes before the files are removed.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  static constexpr const char* kWrite = "Wr1teC0deForTests0000000000000000000000000000";
  static constexpr const char* kRead = "0123456789abcdef01234567";
  std::filesystem::path dir_;
  std::unique_ptr<LeaderboardServerProcess> server_;
};

// A plus sign in a name stands for a space, and %7c is the bar that separates the fields of a
// board line.
TEST_F(RealServerTest, WritesAndReadsTheBoardWithoutReportingTheCodes) {
  HttpClient client;
  client.AddSecret(kWrite);
  client.AddSecret(kRead);
  std::vector<std::string> reported;
  client.SetObserver([&](const HttpRequestReport& report) { reported.emplace_back(report.url); });
  const std::string base = server_->BaseUrl();

  Outcome write_ann, write_bob;
  client.Get(base + kWrite + "/add-pipe/Ann+Lee/12", Record(write_ann));
  client.Get(base + kWrite + "/add-pipe/Bob%7cX/3", Record(write_bob));  // refused by the server
  // Both writes must be finished before the read is started, or the read could overtake them.
  PollUntilIdle(client);
  EXPECT_TRUE(write_ann.success);
  EXPECT_FALSE(write_bob.success);

  Outcome read, wrong_code;
  client.Get(base + kRead + "/pipe", Record(read));
  client.Get(base + "0123456789abcdef01234568/pipe", Record(wrong_code));
  PollUntilIdle(client);
  EXPECT_TRUE(read.success);
  EXPECT_EQ(read.body, "Ann Lee|12\n");
  EXPECT_FALSE(wrong_code.success);

  ASSERT_EQ(reported.size(), 4u);
  // Requests started together may finish in any order.
  EXPECT_EQ(std::count(reported.begin(), reported.end(), base + "***/add-pipe/Ann+Lee/12"), 1);
  EXPECT_EQ(std::count(reported.begin(), reported.end(), base + "***/pipe"), 1);
  for (const std::string& url : reported) {
    EXPECT_EQ(url.find(kWrite), std::string::npos);
    EXPECT_EQ(url.find(kRead), std::string::npos);
  }
}

}  // namespace
}  // namespace Quillmoor
