// The game binary's command line: usage errors exit 2 with one line naming the problem; a normal
// headless run exits 0, writes the trace and keeps --pref values with their types.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct RunResult {
  int status = -1;
  std::string err;
};

// Gives each test its own folder, named after the process id and the test, so that test processes
// running side by side do not share files. The folder holds the scripts, the captured stderr and,
// for Run, the game's data, so what one run saves is there for the next.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("quillmoor-cli-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  RunResult Run(const std::string& args) { return RunIn(dir, args); }
  // Goes through the shell and blocks until the game ends. Nothing is quoted, so paths must hold
  // no spaces or shell characters, while args relies on being split at its spaces.
  RunResult RunIn(const std::filesystem::path& dataDir, const std::string& args) {
    const std::string errFile = (dir / "stderr.txt").string();
    const std::string cmd = std::string(QUILLMOOR_BINARY) + " --data-dir " + dataDir.string() + " " + args + " 2>" + errFile;
    RunResult r;
    const int raw = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code: on Linux exit 2 arrives as 512 and
    // WEXITSTATUS turns it back into 2. When no process could be started or it ended by a signal,
    // WIFEXITED is false and -1 matches no expected status.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = Read(errFile);
    return r;
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const auto p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }

  std::filesystem::path dir;
};

TEST_F(CommandLineTest, UsageErrorsExitTwoWithOneLine) {
  const std::string bad = Write("bad.txt", "0 down 10 10\n3 hop\n");
  const std::string ghost = Write("ghost.txt", "1 click NoSuchButton\n");
  struct Case {
    std::string args;
    std::string mentions;
  };
  // The two long frame counts lie one past either end of a signed 64-bit integer, whose range is
  // -9223372036854775808 to 9223372036854775807. NaN has its own rows because an ordered
  // comparison such as dt <= 0 is false for it, and infinity would pass a test for being positive.
  const Case cases[] = {
      {"--headless", "needs --frames"},
      {"--headless --frames 0", "--frames"},
      {"--headless --frames ten", "--frames"},
      {"--headless --frames 9223372036854775808", "--frames"},
      {"--headless --frames -9223372036854775809", "--frames"},
      {"--headless --frames 5 --dt nan", "--dt"},
      {"--headless --frames 5 --dt inf", "--dt"},
      {"--headless --frames 5 --dt -nan", "--dt"},
      {"--headless --frames 5 --no-such-option", "no-such-option"},
      {"--headless --frames 5 --input " + bad, "line 2: unknown command 'hop'"},
      {"--headless --frames 5 --input " + ghost, "line 1: no UI element named 'NoSuchButton'"},
      {"--headless --frames 5 --pref QMOOR_SAVED_LEVEL=high", "QMOOR_SAVED_LEVEL"},
      {"--headless --frames 5 --pref novalue", "KEY=VALUE"},
      {"--headless --frames 5 --scene Nowhere", "Nowhere"},
      {"--headless --frames 5 --window 10x", "--window"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
    // Exactly one newline: the message must end its line, and no usage text or second message may
    // follow.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
  }
}

// A trace or screenshot that cannot be written is an error; a device is written in place, never
// replaced by a file. Device nodes of our own in the test folder stand for /dev/full and /dev/null.
TEST_F(CommandLineTest, OutputThatCannotBeWrittenEndsWithStatusTwoAndDevicesStayDevices) {
  const std::filesystem::path full = dir / "full", null = dir / "null";
  // On Linux, character device 1:7 fails writes with ENOSPC, and 1:3 accepts and discards them.
  // Making such nodes is a privileged operation, hence the skip.
  if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0 ||
      ::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make device nodes here (" << std::strerror(errno) << "); needs root, as in CI";
  }
  struct Case {
    std::string args;
    int status;
    std::string mentions;
  } const cases[] = {
      {"--headless --frames 5 --screenshot " + full.string(), 2, "No space left on device"},
      {"--headless --frames 5 --trace " + full.string(), 2, "No space left on device"},
      {"--headless --frames 5 --screenshot " + null.string(), 0, ""},
      {"--headless --frames 5 --screenshot " + dir.string(), 2, "folder"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
    // Checked after each run because saving through a temporary file renamed over the target would
    // leave a regular file here, even with the expected exit status.
    EXPECT_TRUE(std::filesystem::is_character_file(full)) << c.args;
    EXPECT_TRUE(std::filesystem::is_character_file(null)) << c.args;
  }
  // Through a link, the picture lands where it points and the link stays.
  const std::filesystem::path link = dir / "link.png";
  // The link dangles at first: target.png exists only if the game creates it through the link.
  // file_size below throws when it is missing, which fails the test too.
  std::filesystem::create_symlink(dir / "target.png", link);
  EXPECT_EQ(Run("--headless --frames 5 --screenshot " + link.string()).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_GT(std::filesystem::file_size(dir / "target.png"), 0u);
}

// The game starts on exactly the designer data --check-data accepts, and says the same.
TEST_F(CommandLineTest, TheGameRefusesWhatCheckDataRefusesWithTheSameLine) {
  // The open-ended record is the last one; its index follows the shipped data.
  const auto LastRecordIndex = [] {
    const std::string shipped = Read(std::filesystem::path(QUILLMOOR_DATA_DIR) / "levels.json");
    int records = 0;
    // Counts the quoted key, taking one per record: 12 matches would give index 11, since the
    // message counts from 0.
    for (std::size_t at = shipped.find("\"minLevel\""); at != std::string::npos; at = shipped.find("\"minLevel\"", at + 1)) {
      ++records;
    }
    return records - 1;
  };
  struct Case {
    const char* what;
    std::string from, to;
    std::string line;
  } const cases[] = {
      {"last record ends below its start", "\"maxLevel\": 2147483647", "\"maxLevel\": -1",
       "levels.json: listLevelConfiguration[" + std::to_string(LastRecordIndex()) + "].minLevel: greater than maxLevel"},
      {"not JSON", "{", "[", "levels.json"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path content = dir / "content";
    // Each case edits a new copy. Without the removal, the second copy would throw on files that
    // already exist.
    std::filesystem::remove_all(content);
    std::filesystem::copy(QUILLMOOR_DATA_DIR, content, std::filesystem::copy_options::recursive);
    std::string levels = Read(content / "levels.json");
    const std::size_t at = levels.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what << ": the shipped levels.json changed shape";
    levels.replace(at, c.from.size(), c.to);
    std::ofstream(content / "levels.json", std::ios::trunc) << levels;

    const RunResult check = Run("--check-data --content-dir " + content.string());
    // Both runs write the same stderr.txt, but Run has already read the first one's text into
    // check.err.
    const RunResult game = Run("--headless --frames 5 --content-dir " + content.string());
    EXPECT_EQ(check.status, 2) << c.what;
    EXPECT_EQ(game.status, 2) << c.what;
    EXPECT_NE(check.err.find(c.line), std::string::npos) << c.what << "\n" << check.err;
    // Every line --check-data printed, the game printed too.
    std::istringstream lines(check.err);
    // The check goes one way: the game may print more than --check-data does. Having no lines to
    // compare cannot pass the test, since the expectation above already needs text in check.err.
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(game.err.find(line), std::string::npos) << c.what << ": the game did not say\n" << line << "\n" << game.err;
    }
  }
}

TEST_F(CommandLineTest, HeadlessRunWritesTraceAndTypedPreferences) {
  const std::string trace = (dir / "trace.jsonl").string();
  const std::string script = Write("quit.txt", "0 down 540 960\n2 up\n30 quit\n");
  const RunResult r = Run("--headless --seed 3 --input " + script + " --trace " + trace +
                          " --pref QMOOR_SAVED_LEVEL=7 --pref QMOOR_SAVED_USERNAME=42 --pref SOMETHING=x");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string lines = Read(trace);
  // The closing brace right after 7 pins the value as an unquoted number and rules out longer ones
  // such as 70.
  EXPECT_NE(lines.find(R"("event":"pref_set","key":"QMOOR_SAVED_LEVEL","value":7})"), std::string::npos) << lines;
  EXPECT_NE(lines.find(R"("key":"QMOOR_SAVED_USERNAME","value":"42"})"), std::string::npos)
      << "a string key stays a string even when it looks like a number\n"
      << lines;
  EXPECT_NE(lines.find(R"("event":"scene_loaded")"), std::string::npos) << lines;
  const std::string prefs = Read(dir / "preferences.txt");
  EXPECT_NE(prefs.find("QMOOR_SAVED_LEVEL"), std::string::npos) << "saved on quit";

  // The same seed, script and saved state give the same bytes.
  const std::string again = (dir / "again.jsonl").string();
  // Uses another data folder because the first run left its preferences in dir, and starting from
  // them would not be the same saved state. Equal bytes also mean that nothing varying between
  // these runs, such as a wall-clock time or the data folder's path, may enter the trace.
  ASSERT_EQ(RunIn(dir / "fresh", "--headless --seed 3 --input " + script + " --trace " + again +
                " --pref QMOOR_SAVED_LEVEL=7 --pref QMOOR_SAVED_USERNAME=42 --pref SOMETHING=x")
                .status,
            0);
  EXPECT_EQ(Read(again), lines);
}

}  // namespace
