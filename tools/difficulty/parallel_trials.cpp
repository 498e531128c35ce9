// Forked workers writing result lines into pipes; the parent polls them all so that none blocks.
#include "parallel_trials.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Quillmoor::difficulty {
namespace {

// Splits a list of jobs among child processes by a fixed stride and gathers their results by job
// number, so the order in which workers finish doesn't matter. Each child encodes a trial as one
// text line, and the parent reassembles lines from the byte stream, decodes them and stores them
// in the job's slot. Children must be forked before draining starts, and they are reaped only
// after it ends. The first error text set is the one kept.
struct Worker {
  pid_t pid = -1;
  // Set to -1 at end of output, which drops the worker from later polls.
  int fd = -1;
  std::string pending;
};

bool WriteAll(int fd, const std::string& s) {
  std::size_t off = 0;
  // A write may take only part of the line, so the loop resumes at the offset.
  while (off < s.size()) {
    const ssize_t n = ::write(fd, s.data() + off, s.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void WorkerMain(int fd, int index, int workers, const std::vector<TrialJob>& jobs,
                             const std::vector<LevelConfiguration>& records, const TrialOptions& options) {
  // With 3 workers, index 1 plays jobs 1, 4, 7 and so on; no two workers share a job.
  for (std::size_t j = static_cast<std::size_t>(index); j < jobs.size(); j += static_cast<std::size_t>(workers)) {
    const TrialJob& job = jobs[j];
    const TrialResult r = PlayTrial(records, job.level, job.seed, job.strategy, options);
    if (!WriteAll(fd, EncodeTrial(j, r))) ::_exit(3);
  }
  ::close(fd);
  // No destructors of the parent's state run in the child.
  ::_exit(0);
}

}  // namespace

// The job number leads the line because results arrive interleaved. Rounding is part of the
// format: 12.34567 seconds travels as 12.3457.
std::string EncodeTrial(std::size_t job, const TrialResult& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%zu %d %" PRIu64 " %d %d %d %d %.4f %.1f %d %d %d %d %d\n", job, r.level, r.seed,
                static_cast<int>(r.strategy), r.started, r.won, r.timedOut, r.seconds, static_cast<double>(r.timeLimit),
                r.rings, r.segments, r.deadlySegments, r.longestImmortalRun, r.immortalToPlatform);
  return buf;
}

bool DecodeTrial(const std::string& line, std::size_t& job, TrialResult& r) {
  int strategy = 0, started = 0, won = 0, timedOut = 0, toPlatform = 0;
  double limit = 0.0;
  const int n = std::sscanf(line.c_str(), "%zu %d %" SCNu64 " %d %d %d %d %lf %lf %d %d %d %d %d", &job, &r.level, &r.seed,
                            &strategy, &started, &won, &timedOut, &r.seconds, &limit, &r.rings, &r.segments,
                            &r.deadlySegments, &r.longestImmortalRun, &toPlatform);
  // All 14 fields must parse, and strategy is range-checked before the cast to the enum. On
  // failure r may already be partly overwritten.
  if (n != 14 || strategy < 0 || strategy >= kStrategyCount) return false;
  r.strategy = static_cast<Strategy>(strategy);
  r.started = started != 0;
  r.won = won != 0;
  r.timedOut = timedOut != 0;
  r.timeLimit = static_cast<float>(limit);
  r.immortalToPlatform = toPlatform != 0;
  return true;
}

ParallelResult RunTrials(const std::vector<TrialJob>& jobs, const std::vector<LevelConfiguration>& records, int workers,
                         const TrialOptions& options, const std::function<void(std::size_t done)>& progress) {
  ParallelResult result;
  result.trials.resize(jobs.size());
  std::vector<bool> have(jobs.size(), false);
  // Eight workers for 3 jobs become 3; an empty list still gets one worker, which exits at once.
  workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
  std::vector<Worker> pool;
  std::fflush(nullptr);  // nothing buffered is written twice by the children
  // If a pipe or fork fails, the workers already started still run and are drained, but the stride
  // stays the same, so the missing workers' jobs keep default results.
  for (int i = 0; i < workers; ++i) {
    int fds[2];
    if (::pipe(fds) != 0) {
      result.error = std::string("pipe: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      result.error = std::string("fork: ") + std::strerror(errno);
      ::close(fds[0]);
      ::close(fds[1]);
      break;
    }
    if (pid == 0) {
      ::close(fds[0]);
      // The child inherited the read ends of earlier workers' pipes and has no use for them.
      for (const Worker& w : pool) ::close(w.fd);
      WorkerMain(fds[1], i, workers, jobs, records, options);
    }
    ::close(fds[1]);
    // With the parent's write end closed, the worker's exit is what brings end of file on this
    // descriptor.
    pool.push_back({pid, fds[0], {}});
  }

  std::size_t done = 0;
  std::vector<pollfd> polls;
  for (;;) {
    polls.clear();
    for (const Worker& w : pool) {
      if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
    }
    if (polls.empty()) break;
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      result.error = std::string("poll: ") + std::strerror(errno);
      break;
    }
    for (const pollfd& p : polls) {
      // A hang-up can come with unread bytes, so it leads to a read too; only a read of 0 or an
      // error closes the pipe.
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = *std::find_if(pool.begin(), pool.end(), [&](const Worker& x) { return x.fd == p.fd; });
      char buf[4096];
      const ssize_t n = ::read(w.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(w.fd);
        w.fd = -1;
        continue;
      }
      w.pending.append(buf, static_cast<std::size_t>(n));
      // A read can stop mid-line; the tail stays in pending until its newline arrives.
      for (std::size_t eol; (eol = w.pending.find('\n')) != std::string::npos;) {
        std::size_t job = 0;
        TrialResult r;
        if (DecodeTrial(w.pending.substr(0, eol), job, r) && job < jobs.size()) {
          result.trials[job] = r;
          // Counting a job once keeps done within jobs.size(), so the subtraction below can't
          // wrap.
          if (!have[job]) ++done;
          have[job] = true;
          if (progress) progress(done);
        }
        w.pending.erase(0, eol + 1);
      }
    }
  }
  for (Worker& w : pool) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && result.error.empty()) {
      result.error = "a worker ended badly (" +
                     (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "status " + std::to_string(WEXITSTATUS(status))) +
                     ")";
    }
  }
  // Catches lines that failed to decode although every worker exited with 0.
  if (result.error.empty() && done != jobs.size()) {
    result.error = std::to_string(jobs.size() - done) + " trials were not reported";
  }
  return result;
}

}  // namespace Quillmoor::difficulty
