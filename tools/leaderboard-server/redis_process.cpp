// Starts redis-server with its output thrown away, polls it with PING until it answers, and ends it
// by its process id. Relies on the child-process helper and plain TCP sockets.
#include "redis_process.h"

#include "child_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

namespace Quillmoor {

namespace {

using Clock = std::chrono::steady_clock;
// Applies to each launch, not to Start as a whole: five attempts that all go unanswered take about
// 50 s. The time-out message in Launch spells out "10 s", so change both together.
constexpr auto kRedisStartWait = std::chrono::seconds(10);
constexpr auto kRedisStopWait = std::chrono::seconds(10);
constexpr int kPortAttempts = 5;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port that was free a moment ago; another process may still take it first, so callers retry.
int FreeLoopbackPort() {
  // Binding to port 0 makes the kernel pick an unused port, which getsockname then reads back. The
  // socket never listens, and it is closed before returning so that redis-server can bind the same
  // number. Any failing call gives -1.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof(address);
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// True when a server on `port` answers PING with PONG (not "-LOADING": data still being read).
bool AnswersPing(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = Loopback(port);
  bool pong = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    constexpr std::string_view kPing = "PING\r\n";
    if (send(fd, kPing.data(), kPing.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kPing.size())) {
      pollfd waiting{fd, POLLIN, 0};
      // At most 15 of the 16 zeroed bytes are filled, so a terminator always remains for
      // string_view. "+PONG" and its line end take 7.
      char reply[16] = {};
      // A server that accepts but stays silent costs one second per probe, so Launch can overrun
      // its deadline by about that much.
      if (poll(&waiting, 1, 1000) == 1 && recv(fd, reply, sizeof(reply) - 1, 0) > 0) {
        pong = std::string_view(reply).substr(0, 5) == "+PONG";
      }
    }
  }
  close(fd);
  return pong;
}

}  // namespace

// The variable is taken as it stands, without checking that the file exists; an empty one counts
// as unset. Otherwise the PATH folders are tried in order: "/a::/b" tests /a/redis-server, skips
// the empty entry, then tests /b/redis-server.
std::string FindRedisServerProgram() {
  if (const char* program = std::getenv("QUILLMOOR_REDIS_SERVER"); program && *program) {
    return program;
  }
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    std::string candidate = folder + "/redis-server";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

RedisServerProcess::RedisServerProcess(StartKey, RedisServerOptions options)
    : options_(std::move(options)) {}

std::unique_ptr<RedisServerProcess> RedisServerProcess::Start(const RedisServerOptions& options,
                                                              std::string& error) {
  if (options.program.empty()) {
    error = "redis-server is not installed";
    return nullptr;
  }
  // One object serves all the attempts. Its pid_ stays -1 until a launch succeeds, so dropping it
  // after the last failure signals nothing.
  auto server = std::make_unique<RedisServerProcess>(StartKey{}, options);
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    const int port = FreeLoopbackPort();
    if (port > 0 && server->Launch(port, error)) return server;
  }
  return nullptr;
}

// Shared by Start, which brings a new port each time, and Restart, which passes the old one. pid_
// and port_ are set only once the server has answered.
bool RedisServerProcess::Launch(int port, std::string& error) {
  const std::string port_text = std::to_string(port);
  // The server must stay in the foreground: if it daemonized, the pid from SpawnChild would no
  // longer be the server's, and neither waitpid nor the later signals would reach it.
  std::vector<std::string> args = {options_.program, "--port", port_text, "--bind", "127.0.0.1",
                                   "--save", "", "--dir", options_.dir, "--logfile", "redis.log",
                                   "--daemonize", "no"};
  switch (options_.persistence) {
    case RedisPersistence::kNone:
      args.insert(args.end(), {"--appendonly", "no"});
      break;
    case RedisPersistence::kEverySecond:
      args.insert(args.end(), {"--appendonly", "yes", "--appendfsync", "everysec"});
      break;
    case RedisPersistence::kEveryWrite:
      args.insert(args.end(), {"--appendonly", "yes", "--appendfsync", "always"});
      break;
  }
  const int pid = SpawnChild(ChildStart{std::move(args), {}, -1}, error);
  if (pid < 0) return false;

  const auto deadline = Clock::now() + kRedisStartWait;
  while (Clock::now() < deadline) {
    int status = 0;
    // WNOHANG returns 0 while the child runs. Once it returns the pid, the child has been
    // collected and the number may be reused, so this path leaves without kill or another wait.
    if (waitpid(pid, &status, WNOHANG) == pid) {  // most often: the port was taken meanwhile
      error = "redis-server exited at start (see redis.log in " + options_.dir + ")";
      return false;
    }
    if (AnswersPing(port)) {
      pid_ = pid;
      port_ = port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  WaitForChild(pid, kRedisStopWait);
  error = "redis-server did not answer within 10 s";
  return false;
}

RedisServerProcess::~RedisServerProcess() {
  if (pid_ > 0) Stop();
}

std::string RedisServerProcess::StoreText() const {
  return "redis://127.0.0.1:" + std::to_string(port_);
}

// port_ and options_ are kept, so Restart can bring the server back at the same address. Clearing
// pid_ keeps a later Stop or the destructor from signalling a process that has since been given
// that number.
void RedisServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  WaitForChild(pid_, kRedisStopWait);
  pid_ = -1;
}

int RedisServerProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int status = WaitForChild(pid_, kRedisStopWait);
  pid_ = -1;
  return status;
}

// Makes a single attempt on the old port, since clients already hold the address from StoreText;
// it fails if another process has taken the port. Launching over a live child would overwrite pid_
// and lose track of it.
bool RedisServerProcess::Restart(std::string& error) {
  if (pid_ > 0) {
    error = "still running";
    return false;
  }
  return Launch(port_, error);
}

}  // namespace Quillmoor
