// Spawns the server with its stdout on a pipe, reads the "listening on HOST:PORT" line, and
// ends the child by its process id. Relies on posix_spawn, poll and waitpid.
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

// Start builds the command line, spawns the server with its stdout on a pipe and takes the port
// from the first line it prints, so a caller may ask for port 0 and still learn the real one. The
// object is made only after a port has been read; before that, Start itself ends and reaps the
// child on failure. From then on pid_ marks a running child until Stop clears it, and the
// destructor calls Stop if nobody has. BaseUrl combines the requested bind address with the
// reported port.
extern char** environ;

namespace Quillmoor {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(10);

// Reads up to the first line feed, or until the deadline or end of file.
bool ReadFirstLine(int fd, std::string& line) {
  const auto deadline = Clock::now() + kStartWait;
  char c = 0;
  while (Clock::now() < deadline) {
    pollfd waiting{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The cast drops fractions of a millisecond, so one is added: with 0.4 ms left, poll waits 1
    // ms instead of returning at once with 0.
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // One byte at a time, so nothing past the line feed is taken from the pipe. End of file before
    // a line feed is a failure, even if some text has arrived.
    const ssize_t got = read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

// Polls for the exit until `patience` runs out, then kills the child and reaps it. Gives the exit
// status, or -1 when a signal ended the child or waitpid failed.
int WaitForExit(int pid, Clock::duration patience) {
  const auto deadline = Clock::now() + patience;
  int status = 0;
  for (;;) {
    const int done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

}  // namespace

std::string DefaultLeaderboardServerProgram() {
  if (const char* program = std::getenv("QUILLMOOR_LEADERBOARD_SERVER"); program && *program) {
    return program;
  }
  return QUILLMOOR_LEADERBOARD_SERVER_PROGRAM;
}

LeaderboardServerProcess::LeaderboardServerProcess(StartKey, int pid, int port, std::string host)
    : pid_(pid), port_(port), host_(std::move(host)) {}

std::unique_ptr<LeaderboardServerProcess> LeaderboardServerProcess::Start(
    const LeaderboardServerOptions& options, std::string& error) {
  std::vector<std::string> args = {options.program,    "--port",      std::to_string(options.port),
                                   "--write-code",     options.write_code, "--read-code",
                                   options.read_code,  "--bind",      options.bind_address};
  // Exactly one of --db and --store is passed, and a non-empty `store` wins over `db_path`.
  if (options.store.empty()) {
    args.insert(args.end(), {"--db", options.db_path});
  } else {
    args.insert(args.end(), {"--store", options.store});
  }
  if (options.read_limit > 0) {
    args.insert(args.end(), {"--read-limit", std::to_string(options.read_limit)});
  }
  args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of the child, except for the copy that dup2 places on
  // its stdout, which does not carry the flag.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Blocked and ignored signals would pass to the child across exec; they are reset so that the
  // SIGTERM sent by Stop takes effect whatever the caller has set up.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, options.program.c_str(), &actions, &attributes, argv.data(),
                                  environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must give up its write end before reading. While it stayed open, a child that died
  // silently would cause no end of file, and the read would last until the deadline.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    error = "cannot start " + options.program + ": " + std::strerror(spawned);
    return nullptr;
  }

  std::string line;
  const bool got_line = ReadFirstLine(pipe_fds[0], line);
  close(pipe_fds[0]);
  constexpr std::string_view kPrefix = "listening on ";
  // The last colon is the one before the port, also with IPv6: "listening on [::1]:8080" gives
  // 8080. Text that is not a number makes atoi return 0, which is handled below as no port.
  const std::size_t colon = line.rfind(':');
  int port = 0;
  if (got_line && line.compare(0, kPrefix.size(), kPrefix) == 0 && colon != std::string::npos) {
    port = std::atoi(line.c_str() + colon + 1);
  }
  if (port <= 0) {
    // The child may have exited already, but its id stays reserved until it is waited for, so the
    // signal cannot reach another process and the real exit status can still be reported.
    kill(pid, SIGTERM);
    const int status = WaitForExit(pid, kStopWait);
    error = "server did not report a port (exit status " + std::to_string(status) + ")";
    return nullptr;
  }
  return std::make_unique<LeaderboardServerProcess>(StartKey{}, pid, port, options.bind_address);
}

LeaderboardServerProcess::~LeaderboardServerProcess() {
  if (pid_ > 0) Stop();
}

std::string LeaderboardServerProcess::BaseUrl() const {
  const bool ipv6 = host_.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_) + "/lb/";
}

int LeaderboardServerProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int status = WaitForExit(pid_, kStopWait);
  // Makes a second Stop, or the destructor after it, do nothing.
  pid_ = -1;
  return status;
}

}  // namespace Quillmoor
