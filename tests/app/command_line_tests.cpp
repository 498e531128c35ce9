// The game binary's command line: usage errors exit 2 with one line naming the problem; a normal
// headless run exits 0, writes the trace and keeps --pref values with their types.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct RunResult {
  int status = -1;
  std::string err;
};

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
  RunResult RunIn(const std::filesystem::path& dataDir, const std::string& args) {
    const std::string errFile = (dir / "stderr.txt").string();
    const std::string cmd = std::string(QUILLMOOR_BINARY) + " --data-dir " + dataDir.string() + " " + args + " 2>" + errFile;
    RunResult r;
    const int raw = std::system(cmd.c_str());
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
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
  }
}

TEST_F(CommandLineTest, HeadlessRunWritesTraceAndTypedPreferences) {
  const std::string trace = (dir / "trace.jsonl").string();
  const std::string script = Write("quit.txt", "0 down 540 960\n2 up\n30 quit\n");
  const RunResult r = Run("--headless --seed 3 --input " + script + " --trace " + trace +
                          " --pref QMOOR_SAVED_LEVEL=7 --pref QMOOR_SAVED_USERNAME=42 --pref SOMETHING=x");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string lines = Read(trace);
  EXPECT_NE(lines.find(R"("event":"pref_set","key":"QMOOR_SAVED_LEVEL","value":7})"), std::string::npos) << lines;
  EXPECT_NE(lines.find(R"("key":"QMOOR_SAVED_USERNAME","value":"42"})"), std::string::npos)
      << "a string key stays a string even when it looks like a number\n"
      << lines;
  EXPECT_NE(lines.find(R"("event":"scene_loaded")"), std::string::npos) << lines;
  const std::string prefs = Read(dir / "preferences.txt");
  EXPECT_NE(prefs.find("QMOOR_SAVED_LEVEL"), std::string::npos) << "saved on quit";

  // The same seed, script and saved state give the same bytes.
  const std::string again = (dir / "again.jsonl").string();
  ASSERT_EQ(RunIn(dir / "fresh", "--headless --seed 3 --input " + script + " --trace " + again +
                " --pref QMOOR_SAVED_LEVEL=7 --pref QMOOR_SAVED_USERNAME=42 --pref SOMETHING=x")
                .status,
            0);
  EXPECT_EQ(Read(again), lines);
}

}  // namespace
