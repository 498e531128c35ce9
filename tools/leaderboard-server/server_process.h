// Starts quillmoor-leaderboard-server as a child process on loopback, for tests, benchmarks and
// whole-game scenarios. Relies on the child-process helper; the codes reach the child through its
// environment, and the child is ended in the destructor.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Quillmoor {

// The server built alongside this helper, or $QUILLMOOR_LEADERBOARD_SERVER when that is set.
std::string DefaultLeaderboardServerProgram();

struct LeaderboardServerOptions {
  std::string program = DefaultLeaderboardServerProgram();
  std::string db_path;  // passed as --db when `store` is empty
  std::string store;    // passed as --store when set: "sqlite:FILE" or "redis://HOST:PORT[/DB]"
  int read_limit = 0;   // passed as --read-limit when above 0
  std::vector<std::string> extra_args;  // further options, passed as they are
  std::string write_code;  // both codes go in the child's environment, not its arguments
  std::string read_code;
  std::string bind_address = "127.0.0.1";
  std::string log_path;  // when set, the server's stderr (its log) goes to this file
  int port = 0;  // 0: a free port, read back from the server's first line
};

class LeaderboardServerProcess {
 public:
  // Starts the server and waits (up to 10 s) for it to report its port. Returns null and fills
  // `error` when it cannot start or exits first.
  static std::unique_ptr<LeaderboardServerProcess> Start(const LeaderboardServerOptions& options,
                                                         std::string& error);
  ~LeaderboardServerProcess();  // stops the server if still running
  LeaderboardServerProcess(const LeaderboardServerProcess&) = delete;
  LeaderboardServerProcess& operator=(const LeaderboardServerProcess&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT/lb/": append a code and the request path.
  std::string BaseUrl() const;

  // Asks the server to stop (SIGTERM) and waits for it, killing it after 10 s.
  // Returns its exit status, or -1 when it did not exit normally.
  int Stop();
  // Ends the server with SIGKILL, as a crash would, and waits for it.
  void Kill();
  int Pid() const { return pid_; }

 private:
  struct StartKey {
    explicit StartKey() = default;
  };

 public:
  LeaderboardServerProcess(StartKey, int pid, int port, std::string host);  // for Start() only

 private:
  int pid_ = -1;
  int port_ = 0;
  std::string host_;
};

}  // namespace Quillmoor
