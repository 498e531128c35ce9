// Starts the server with its stdout on a pipe, reads the "listening on HOST:PORT" line, and
// ends the child by its process id. Relies on the child-process helper and poll.
#include "server_process.h"

#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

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
    // The cast drops fractions: with 0.4 ms left the count is 0, and poll would return at once.
    // Adding 1 makes it wait 1 ms instead of giving up early.
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    // End of file means that no process holds the write end any more, typically because the child
    // exited. The line then counts as missing even if part of it was read.
    if (got <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

}  // namespace

std::string DefaultLeaderboardServerProgram() {
  if (const char* program = std::getenv("QUILLMOOR_LEADERBOARD_SERVER"); program && *program) {
    return program;
  }
  return QUILLMOOR_LEADERBOARD_SERVER_PROGRAM;
}

// Takes over a child that is already running and has reported its port; from here on the object is
// responsible for ending it.
LeaderboardServerProcess::LeaderboardServerProcess(StartKey, int pid, int port, std::string host)
    : pid_(pid), port_(port), host_(std::move(host)) {}

std::unique_ptr<LeaderboardServerProcess> LeaderboardServerProcess::Start(
    const LeaderboardServerOptions& options, std::string& error) {
  // The codes go in the environment: arguments are readable by every local user.
  ChildStart start;
  start.args = {options.program, "--port", std::to_string(options.port), "--bind",
                options.bind_address};
  // The server gets either --store or --db: db_path is ignored once a store is given.
  if (options.store.empty()) {
    start.args.insert(start.args.end(), {"--db", options.db_path});
  } else {
    start.args.insert(start.args.end(), {"--store", options.store});
  }
  if (options.read_limit > 0) {
    start.args.insert(start.args.end(), {"--read-limit", std::to_string(options.read_limit)});
  }
  start.args.insert(start.args.end(), options.extra_args.begin(), options.extra_args.end());
  start.environment = {{"QUILLMOOR_LEADERBOARD_WRITE_CODE", options.write_code},
                       {"QUILLMOOR_LEADERBOARD_READ_CODE", options.read_code}};

  int pipe_fds[2];
  // Close-on-exec keeps both ends out of programs started by other threads, where a stray write
  // end would hold back end of file.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  start.stdout_fd = pipe_fds[1];
  start.stderr_path = options.log_path;
  const int pid = SpawnChild(start, error);
  // The parent's copy must go before reading: while it is open, a child that dies at start would
  // never cause end of file, and ReadFirstLine would wait its full 10 s.
  close(pipe_fds[1]);
  if (pid < 0) {
    close(pipe_fds[0]);
    return nullptr;
  }

  std::string line;
  const bool got_line = ReadFirstLine(pipe_fds[0], line);
  close(pipe_fds[0]);
  constexpr std::string_view kPrefix = "listening on ";
  // The last colon is the one before the port, even when the host is IPv6: "listening on ::1:8080"
  // gives 8080. Text that is not a number becomes 0 and is handled as a failed start.
  const std::size_t colon = line.rfind(':');
  int port = 0;
  if (got_line && line.compare(0, kPrefix.size(), kPrefix) == 0 && colon != std::string::npos) {
    port = std::atoi(line.c_str() + colon + 1);
  }
  if (port <= 0) {
    // Reached on a time-out, end of file or an unexpected line, so the child may still be running
    // and has to be ended and waited for here; no object owns it yet.
    kill(pid, SIGTERM);
    const int status = WaitForChild(pid, kStopWait);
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
  const int status = WaitForChild(pid_, kStopWait);
  pid_ = -1;
  return status;
}

}  // namespace Quillmoor

namespace Quillmoor {

// SIGKILL cannot be caught, so the server gets no chance to finish its work as it could under
// Stop. Afterwards Stop returns -1 and the destructor does nothing.
void LeaderboardServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  WaitForChild(pid_, kStopWait);
  pid_ = -1;
}

}  // namespace Quillmoor
