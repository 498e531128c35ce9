// Starts a throw-away redis-server on a free loopback port, for tests and benchmarks, with its files
// in a folder the caller owns. Relies on POSIX process control; the server is stopped in the
// destructor.
#pragma once

#include <memory>
#include <string>

namespace Quillmoor {

// $QUILLMOOR_REDIS_SERVER when set, else redis-server from PATH; "" when there is none.
std::string FindRedisServerProgram();

enum class RedisPersistence {
  kNone,         // nothing on disk: a restart starts empty
  kEverySecond,  // append-only file synced once a second, as a deployment would run it
  kEveryWrite,   // append-only file synced on every write: even a kill loses nothing acknowledged
};

struct RedisServerOptions {
  std::string program = FindRedisServerProgram();
  std::string dir;  // an existing folder for the log and any data
  RedisPersistence persistence = RedisPersistence::kNone;
};

class RedisServerProcess {
 public:
  // Starts the server and waits (up to 10 s) until it answers PING. Returns null and fills `error`
  // when it cannot start.
  static std::unique_ptr<RedisServerProcess> Start(const RedisServerOptions& options,
                                                   std::string& error);
  ~RedisServerProcess();
  RedisServerProcess(const RedisServerProcess&) = delete;
  RedisServerProcess& operator=(const RedisServerProcess&) = delete;

  int Port() const { return port_; }
  // "redis://127.0.0.1:PORT", as the leaderboard server's --store takes it.
  std::string StoreText() const;

  // Ends the server with SIGKILL, as a crash would, and waits for it.
  void Kill();
  // Asks the server to stop (SIGTERM) and waits; returns its exit status, -1 if it was not running.
  int Stop();
  // Starts it again on the same port and folder, after Kill() or Stop(). False with `error`.
  bool Restart(std::string& error);

 private:
  struct StartKey {
    explicit StartKey() = default;
  };

 public:
  RedisServerProcess(StartKey, RedisServerOptions options);  // for Start() only

 private:
  bool Launch(int port, std::string& error);

  RedisServerOptions options_;
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace Quillmoor
