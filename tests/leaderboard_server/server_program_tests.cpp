// The real quillmoor-leaderboard-server program over loopback: requests as the game sends them,
// data kept across a restart, and its command line. Relies on the server-process helper and on
// cpp-httplib's client (with its own URL encoding off, so targets go out exactly as written).
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "server_process.h"

namespace Quillmoor {
namespace {

namespace fs = std::filesystem;

class ServerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillmoor-lb-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    options_.db_path = (dir_ / "board.db").string();
    options_.write_code = "w0Write0code";
    options_.read_code = "r0Read0code";
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  void StartServer() {
    std::string error;
    server_ = LeaderboardServerProcess::Start(options_, error);
    ASSERT_TRUE(server_) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    client_->set_url_encode(false);
  }

  // Status and body of a GET of `path` below the board's base address.
  std::pair<int, std::string> Get(const std::string& path) {
    const auto result = client_->Get(("/lb/" + path).c_str());
    if (!result) return {0, ""};
    return {result->status, result->body};
  }
  std::string Board() {
    const auto [status, body] = Get(options_.read_code + "/pipe");
    EXPECT_EQ(status, 200);
    return body;
  }
  int Add(const std::string& escaped_name, int score) {
    return Get(options_.write_code + "/add-pipe/" + escaped_name + "/" + std::to_string(score)).first;
  }

  fs::path dir_;
  LeaderboardServerOptions options_;
  std::unique_ptr<LeaderboardServerProcess> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServerProgramTest, ServesTheBoardOverHttp) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(server_->BaseUrl(), "http://127.0.0.1:" + std::to_string(server_->Port()) + "/lb/");
  EXPECT_EQ(Board(), "");
  EXPECT_EQ(Add("Ann+Lee", 12), 200);
  EXPECT_EQ(Add("a%2fb%7e", 3), 200);  // the raw target reaches the decoder: %2f is no separator
  EXPECT_EQ(Add("Ann+Lee", 14), 200);
  EXPECT_EQ(Add("Ann+Lee", 13), 200);
  EXPECT_EQ(Add("Bo%7cb", 99), 400);
  EXPECT_EQ(Board(), "Ann Lee|14\na/b~|3\n");

  EXPECT_EQ(Get("wrong/pipe").first, 403);
  EXPECT_EQ(Get(options_.read_code + "/add-pipe/Eve/50").first, 403);
  EXPECT_EQ(Get(options_.write_code + "/add-pipe/Eve/many").first, 400);
  EXPECT_EQ(Get("../etc/passwd").first, 404);
  const auto post = client_->Post(("/lb/" + options_.read_code + "/pipe").c_str(), "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  EXPECT_EQ(Board(), "Ann Lee|14\na/b~|3\n");
  EXPECT_EQ(server_->Stop(), 0);
}

TEST_F(ServerProgramTest, KeepsTheBoardAcrossARestart) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(Add("Ann", 12), 200);
  EXPECT_EQ(Add("Bob", 7), 200);
  EXPECT_EQ(server_->Stop(), 0);

  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(Board(), "Ann|12\nBob|7\n");
  EXPECT_EQ(Add("Bob", 20), 200);
  EXPECT_EQ(Add("Ann", 3), 200);
  EXPECT_EQ(Board(), "Bob|20\nAnn|12\n");
}

TEST_F(ServerProgramTest, ReadsListOnlyTheBestEntriesUpToTheReadLimit) {
  options_.store = "sqlite:" + options_.db_path;  // the same file as --db would give
  options_.read_limit = 2;
  ASSERT_NO_FATAL_FAILURE(StartServer());
  for (const char* name : {"Ann", "Bob", "Cy", "Di"}) EXPECT_EQ(Add(name, name[0]), 200);
  EXPECT_EQ(Board(), "Di|68\nCy|67\n");
  EXPECT_EQ(server_->Stop(), 0);
  EXPECT_TRUE(fs::exists(options_.db_path));
}

// Exit status of the program run with `args`, its output thrown away.
int RunServerWith(const std::string& args) {
  const std::string command = DefaultLeaderboardServerProgram() + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerCommandLineTest, UsageErrorsExitWithTwo) {
  const char* bad_usages[] = {
      "--write-code a1 --read-code b2",                          // no --db
      "--db x.db --read-code b2",                                // no write code
      "--db x.db --write-code a1 --read-code a1",                // codes equal
      "--db x.db --write-code a-1 --read-code b2",               // not letters and digits
      "--db x.db --write-code a1 --read-code b2 --port 70000",
      "--db x.db --write-code a1 --read-code b2 --port many",
      "--db x.db --write-code a1 --read-code b2 stray",
      "--store x.db --write-code a1 --read-code b2",              // no kind
      "--store sqlite: --write-code a1 --read-code b2",
      "--store redis://127.0.0.1 --write-code a1 --read-code b2",  // no port
      "--store redis://127.0.0.1:6379/x --write-code a1 --read-code b2",
      "--db x.db --store sqlite:x.db --write-code a1 --read-code b2",  // two stores
      "--db x.db --write-code a1 --read-code b2 --read-limit 0",
      "--db x.db --write-code a1 --read-code b2 --redis-connections 0",
      "--db x.db --write-code a1 --read-code b2 --redis-timeout-ms 0",
  };
  for (const char* args : bad_usages) EXPECT_EQ(RunServerWith(args), 2) << args;
  EXPECT_EQ(RunServerWith("--help"), 0);
  EXPECT_FALSE(fs::exists("x.db"));
}

}  // namespace
}  // namespace Quillmoor
