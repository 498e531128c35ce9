// SpawnChild and WaitForChild: posix_spawn with the signal state reset, and a polling waitpid.
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

// Turns a ChildStart into the argument vector, environment, redirections and signal state that
// posix_spawn takes, and later reaps the child by polling. The process id is all that links the
// two calls: WaitForChild collects the child SpawnChild returned, and neither keeps state in
// between.
extern char** environ;

namespace Quillmoor {

int SpawnChild(const ChildStart& start, std::string& error) {
  // Copied because posix_spawn wants non-const pointers. argv points into these strings, so args
  // must not change once the loop below has run.
  std::vector<std::string> args = start.args;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : start.environment) {
      // The length test keeps text[name.size()] in range, and the "=" makes the whole name match:
      // for "PATH", "PATH=/bin" is dropped but "PATHEXT=x" stays.
      replaced = replaced || (text.size() > name.size() && text.substr(0, name.size()) == name &&
                              text[name.size()] == '=');
    }
    if (!replaced) env.emplace_back(text);
  }
  for (const auto& [name, value] : start.environment) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (start.stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, start.stdout_fd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (!start.stderr_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, start.stderr_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  // Ignored signals stay ignored across exec, so these are put back to their defaults explicitly.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  // Returns the error number itself instead of setting errno, and does not search PATH for
  // args[0].
  const int spawned =
      posix_spawn(&pid, args.front().c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    error = "cannot start " + args.front() + ": " + std::strerror(spawned);
    return -1;
  }
  return pid;
}

int WaitForChild(int pid, std::chrono::steady_clock::duration patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  for (;;) {
    const int done = waitpid(pid, &status, WNOHANG);
    // An exit with status 3 yields 3; death by a signal yields -1.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    // Tested after waitpid, so even zero patience reports a child that has already exited.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  // Collects the killed child, which would otherwise remain a zombie.
  waitpid(pid, &status, 0);
  return -1;
}

}  // namespace Quillmoor
