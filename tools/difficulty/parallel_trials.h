// Runs many trials across the machine's cores. The engine keeps process-wide state (the shared
// random source, the input queue, the scene singletons), so each worker is a process of its own:
// forked before any trial, handed every n-th job, reporting one line per finished trial.
// POSIX only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "level_trial.h"

namespace Quillmoor::difficulty {

struct TrialJob {
  int level = 0;
  std::uint64_t seed = 0;
  Strategy strategy = Strategy::Hold;
};

struct ParallelResult {
  std::vector<TrialResult> trials;  // in the order of the jobs
  std::string error;                // a worker that could not start or ended badly
};

// `progress` (may be empty) is called in this process after each finished trial with the count done.
ParallelResult RunTrials(const std::vector<TrialJob>& jobs, const std::vector<LevelConfiguration>& records, int workers,
                         const TrialOptions& options, const std::function<void(std::size_t done)>& progress = {});

// One trial as a line of text and back (what a worker reports).
std::string EncodeTrial(std::size_t job, const TrialResult& r);
bool DecodeTrial(const std::string& line, std::size_t& job, TrialResult& r);

}  // namespace Quillmoor::difficulty
