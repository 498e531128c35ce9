// The real quillmoor-leaderboard-server program over loopback: requests as the game sends them,
// data kept across a restart, and its command line. Relies on the server-process helper and on
// cpp-httplib's client (with its own URL encoding off, so targets go out exactly as written).
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "server_process.h"
#include "test_codes.h"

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
    options_.write_code = kWriteCode;
    options_.read_code = kReadCode;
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

// Exit status of the program run with `args` (W and R stand for good codes), output thrown away.
int RunServerWith(std::string args, const std::string& environment = "") {
  for (const auto& [mark, code] : {std::pair{'W', "a1a1a1a1a1a1a1a1a1"}, std::pair{'R', "b2b2b2b2b2b2b2b2"}}) {
    for (std::size_t at = args.find(std::string(" ") + mark); at != std::string::npos;
         at = args.find(std::string(" ") + mark, at + 1)) {
      if (at + 2 == args.size() || args[at + 2] == ' ') args.replace(at + 1, 1, code);
    }
  }
  const std::string command = "env -u QUILLMOOR_LEADERBOARD_WRITE_CODE -u QUILLMOOR_LEADERBOARD_READ_CODE " +
                              environment + " " + DefaultLeaderboardServerProgram() + " " + args +
                              " >/dev/null 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerCommandLineTest, UsageErrorsExitWithTwo) {
  const char* bad_usages[] = {
      "--write-code W --read-code R",                          // no --db
      "--db x.db --read-code R",                               // no write code
      "--db x.db --write-code W --read-code W",                // codes equal
      "--db x.db --write-code a-1a1a1a1a1a1a1a1a1 --read-code R",  // not letters and digits
      "--db x.db --write-code a1a1a1a1a1a1a1a --read-code R",  // 15 characters: too short
      "--db x.db --write-code W --read-code b2",
      "--db x.db --write-code-file /nonexistent/w --read-code R",
      "--db x.db --write-code W --read-code R --port 70000",
      "--db x.db --write-code W --read-code R --port many",
      "--db x.db --write-code W --read-code R stray",
      "--store x.db --write-code W --read-code R",              // no kind
      "--store sqlite: --write-code W --read-code R",
      "--store redis://127.0.0.1 --write-code W --read-code R",  // no port
      "--store redis://127.0.0.1:6379/x --write-code W --read-code R",
      "--db x.db --store sqlite:x.db --write-code W --read-code R",  // two stores
      "--db x.db --write-code W --read-code R --read-limit 0",
      "--db x.db --write-code W --read-code R --redis-connections 0",
      "--db x.db --write-code W --read-code R --redis-timeout-ms 0",
      "--db x.db --write-code W --read-code R --request-deadline-ms 0",
  };
  for (const char* args : bad_usages) EXPECT_EQ(RunServerWith(args), 2) << args;
  EXPECT_EQ(RunServerWith("--db x.db", "QUILLMOOR_LEADERBOARD_WRITE_CODE=short "
                                       "QUILLMOOR_LEADERBOARD_READ_CODE=b2b2b2b2b2b2b2b2"),
            2);
  EXPECT_EQ(RunServerWith("--help"), 0);
  EXPECT_FALSE(fs::exists("x.db"));
}

std::string FileText(const fs::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A board file that cannot be written: reads are served, writes answered 503 (not a silent 500),
// and the log says why. Root ignores file modes, so as root the file is made immutable instead.
TEST_F(ServerProgramTest, ServesAReadOnlyBoardAndAnswersWritesUnavailable) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_EQ(Add("Ann", 3), 200);
  ASSERT_EQ(server_->Stop(), 0);
  const std::string chattr = "chattr +i " + options_.db_path + " 2>/dev/null";
  struct Undo {
    std::string path;
    ~Undo() {
      const std::string command = "chattr -i " + path + " 2>/dev/null";
      (void)std::system(command.c_str());
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }
  } undo{options_.db_path};
  if (geteuid() != 0) {
    fs::permissions(options_.db_path, fs::perms::owner_read);
  } else if (std::system(chattr.c_str()) != 0) {
    GTEST_SKIP() << "cannot make the file read-only here (chattr +i failed)";
  }
  options_.log_path = (dir_ / "server.log").string();
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(Board(), "Ann|3\n");
  EXPECT_EQ(Add("Bob", 4), 503);
  EXPECT_EQ(Add("Cy", 5), 503);
  EXPECT_EQ(Board(), "Ann|3\n");
  EXPECT_EQ(server_->Stop(), 0);
  const std::string log = FileText(options_.log_path);
  EXPECT_NE(log.find("can only be read"), std::string::npos) << log;
  EXPECT_NE(log.find("readonly"), std::string::npos) << log;
}

// A damaged file is refused at start with the reason in the log, not served as 500s.
TEST_F(ServerProgramTest, RefusesADamagedBoardAtStartAndSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Add("Player" + std::to_string(i), i), 200);
  ASSERT_EQ(server_->Stop(), 0);
  {
    std::fstream file(options_.db_path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096 + 100);  // inside the second page: the table's rows
    const std::string noise(2000, '\x5a');
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  options_.log_path = (dir_ / "server.log").string();
  std::string error;
  EXPECT_EQ(LeaderboardServerProcess::Start(options_, error), nullptr);
  const std::string log = FileText(options_.log_path);
  EXPECT_NE(log.find("cannot open the board database"), std::string::npos) << log;
}

// Codes from files serve the board; codes in the arguments still work but are warned against, and
// neither code ever reaches the log.
TEST_F(ServerProgramTest, TakesCodesFromFilesAndWarnsOfCodesInArguments) {
  const fs::path write_file = dir_ / "write-code";
  const fs::path read_file = dir_ / "read-code";
  std::ofstream(write_file) << options_.write_code << "\n";
  std::ofstream(read_file) << options_.read_code << "\r\n";
  const std::string write_code = options_.write_code;
  const std::string read_code = options_.read_code;
  options_.write_code.clear();  // nothing in the environment
  options_.read_code.clear();
  options_.log_path = (dir_ / "files.log").string();
  options_.extra_args = {"--write-code-file", write_file.string(), "--read-code-file",
                         read_file.string()};
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(Get(write_code + "/add-pipe/Ann/3").first, 200);
  EXPECT_EQ(Get(read_code + "/pipe"), std::make_pair(200, std::string("Ann|3\n")));
  EXPECT_EQ(Get(read_code + "x/pipe").first, 403);
  EXPECT_EQ(server_->Stop(), 0);
  EXPECT_EQ(FileText(options_.log_path).find("warning"), std::string::npos);

  options_.log_path = (dir_ / "args.log").string();
  options_.extra_args = {"--write-code", write_code, "--read-code", read_code};
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(Get(read_code + "/pipe"), std::make_pair(200, std::string("Ann|3\n")));
  EXPECT_EQ(Get(write_code + "x/add-pipe/Ann/3").first, 403);
  EXPECT_EQ(server_->Stop(), 0);
  const std::string log = FileText(options_.log_path) + FileText(dir_ / "files.log");
  EXPECT_NE(log.find("warning: a code given on the command line"), std::string::npos) << log;
  EXPECT_NE(log.find("wrong codes"), std::string::npos) << log;
  EXPECT_EQ(log.find(write_code), std::string::npos);
  EXPECT_EQ(log.find(read_code), std::string::npos);
}

}  // namespace
}  // namespace Quillmoor
