// posix_spawnp with file actions for stdin/stdout/stderr, and a detached reaper thread per child
// (these helpers are rare and short-lived).
#include "platform/process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

// Finds helper programs and starts them with their standard streams redirected. The caller's
// thread prepares the pipe, file actions and attributes and spawns the child; a detached thread
// then takes over the pid and the pipe's write end, feeds the input, closes the pipe and waits for
// the child. Until that handover, each error return must close the pipe ends still open.
extern char** environ;

namespace Quillmoor {

// A name containing a slash is tested as given and not searched for on PATH.
std::string FindProgram(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string dirs = path;
  std::size_t from = 0;
  // The bound is inclusive so that a trailing colon yields one more, empty entry, which means the
  // current directory: for "/bin:" the last round starts at 5, the string's size.
  while (from <= dirs.size()) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const std::string dir = to > from ? dirs.substr(from, to - from) : std::string(".");
    std::string candidate = dir + "/" + program;
    struct stat info {};
    // Directories can pass the execute test as well, hence the check for a regular file.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    from = to + 1;
  }
  return {};
}

SpawnResult SpawnDetached(const std::vector<std::string>& argv, const std::string& input) {
  SpawnResult result;
  if (argv.empty()) {
    result.error = "no program given";
    return result;
  }
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps the write end out of the started program; holding it, the program would
  // never see the end of its own input. The copy made on stdin by dup2 does not carry the flag.
  if (!input.empty() && pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.error = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The child starts with default signal handling and nothing blocked, whatever the game set up.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its read end, or a write after the child has gone would fill the pipe and
  // block instead of failing.
  if (!input.empty()) close(pipeFds[0]);
  // posix_spawnp returns the error number, so errno is not consulted.
  if (spawned != 0) {
    if (!input.empty()) close(pipeFds[1]);
    result.error = argv[0] + ": " + std::strerror(spawned);
    return result;
  }
  const int writeFd = input.empty() ? -1 : pipeFds[1];
  // `input` is captured by value because the caller's string may be gone before the thread has
  // written it.
  std::thread([pid, writeFd, input] {
    if (writeFd >= 0) {
      // A reader that goes away early must not kill the game with SIGPIPE.
      sigset_t pipeOnly;
      sigemptyset(&pipeOnly);
      sigaddset(&pipeOnly, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
      std::size_t done = 0;
      while (done < input.size()) {
        const ssize_t n = write(writeFd, input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // With SIGPIPE blocked, a vanished reader shows up here as a failed write, and the rest of
        // the input is dropped.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      // Closing comes before waiting: a program that reads to the end of its input would otherwise
      // not exit.
      close(writeFd);
    }
    int status = 0;
    // Collects the child so that it does not stay a zombie. The exit status is discarded; `ok`
    // means only that the program started.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  result.ok = true;
  return result;
}

}  // namespace Quillmoor
