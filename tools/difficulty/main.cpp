// quillmoor_difficulty: plays the shipped levels with four fixed strategies over many seeds and
// prints the curve as a table, then every target the curve misses. Usage:
//   quillmoor_difficulty [--levels 1-200] [--spot 250,300,...] [--seeds 20] [--jobs 6] [--content-dir DIR]
//                        [--physics] [--check] [--trials FILE]
// Exit status: 0; 1 with --check when a target is missed; 2 for usage and data errors.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "designer_data/level_data.h"
#include "curve_table.h"
#include "parallel_trials.h"

namespace {

using namespace Quillmoor;
using namespace Quillmoor::difficulty;

// "1-200" or "7": the inclusive range; false when it is neither.
bool ParseRange(const std::string& text, int& from, int& to) {
  // Catches anything left over after the numbers: "7x" fills it, sscanf returns 2 instead of 1,
  // and the text is refused. "1-200x" fails both patterns in the same way.
  char extra = 0;
  if (std::sscanf(text.c_str(), "%d-%d%c", &from, &to, &extra) == 2) return from >= 1 && from <= to;
  if (std::sscanf(text.c_str(), "%d%c", &from, &extra) == 1) {
    to = from;
    return from >= 1;
  }
  return false;
}

// Runs the whole tool and returns its exit status. Arguments and designer data are checked before
// any trial starts, so a mistake does not cost a long run.
int Measure(int argc, char** argv) {
  CLI::App app{"Plays levels headless with fixed strategies and prints the difficulty curve"};
  std::string levels = "1-200";
  std::vector<int> spot = {250, 300, 350, 400, 450, 500, 600, 700, 800, 900, 1000};
  int seeds = 20;
  int jobs = 6;
  std::uint64_t firstSeed = 1;
  std::string contentDir = QUILLMOOR_DATA_DIR;
  std::string trialsFile;
  bool physics = false, check = false;
  // The same default as TrialOptions: one frame more than the finger's delay, 15 + 1 = 16.
  int lookAhead = kSlowDelayFrames + 1;
  app.add_option("--levels", levels, "Levels to measure, FROM-TO or one level")->capture_default_str();
  app.add_option("--spot", spot, "Further single levels (spot checks)")->delimiter(',')->capture_default_str();
  app.add_option("--seeds", seeds, "Seeds per level and strategy")->check(CLI::Range(1, 100000))->capture_default_str();
  app.add_option("--first-seed", firstSeed, "Seeds are FIRST, FIRST+1, ...")->capture_default_str();
  app.add_option("--jobs", jobs, "Worker processes")->check(CLI::Range(1, 256))->capture_default_str();
  app.add_option("--content-dir", contentDir, "Designer data folder")->capture_default_str();
  app.add_option("--trials", trialsFile, "Also write every trial as a line of text to this file");
  app.add_option("--slow-look-ahead", lookAhead, "Frames the slow bot predicts ahead")->capture_default_str();
  app.add_flag("--physics", physics, "Throw smashed segments under physics, as in the game (slower, same outcomes)");
  app.add_flag("--check", check, "Exit with status 1 when a target of the curve is missed");
  // This macro returns from Measure itself on --help or an option it cannot parse, so the code
  // below sees only parsed values.
  CLI11_PARSE(app, argc, argv);

  int from = 0, to = 0;
  if (!ParseRange(levels, from, to)) {
    std::fprintf(stderr, "quillmoor_difficulty: --levels wants FROM-TO or a level, got '%s'\n", levels.c_str());
    return 2;
  }
  const LevelDataResult data = LoadLevelData(contentDir);
  if (!data.ok) {
    std::fprintf(stderr, "quillmoor_difficulty: %s\n", data.error.c_str());
    return 2;
  }
  for (int l : spot) {
    if (l < 1) {
      std::fprintf(stderr, "quillmoor_difficulty: --spot wants levels from 1, got %d\n", l);
      return 2;
    }
  }
  std::vector<int> measured;
  for (int l = from; l <= to; ++l) measured.push_back(l);
  // A further level already inside the range is left out, or its trials would be played and
  // counted twice. With --levels 1-300, the default 250 and 300 are dropped and nine remain.
  for (int l : spot) {
    if (l > to || l < from) measured.push_back(l);
  }

  std::vector<TrialJob> trialJobs;
  for (int level : measured) {
    for (int s = 0; s < seeds; ++s) {
      // The four strategies share one seed and so meet the same tower. The defaults make (200 +
      // 11) levels * 20 seeds * 4 strategies = 16880 jobs.
      for (Strategy strategy : kStrategies) trialJobs.push_back({level, TrialSeed(firstSeed, level, s), strategy});
    }
  }
  const auto start = std::chrono::steady_clock::now();
  TrialOptions options;
  options.physics = physics;
  options.slowLookAheadFrames = lookAhead;
  // Progress goes to stderr, each time over the same line, so that stdout holds just the report
  // and can be redirected to a file.
  const ParallelResult run = RunTrials(trialJobs, data.levels, jobs, options, [&](std::size_t done) {
    if (done % 500 == 0) std::fprintf(stderr, "\r%zu/%zu trials", done, trialJobs.size());
  });
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "\r");
  // A failed run stops here, before the trials file or the table is written.
  if (!run.error.empty()) {
    std::fprintf(stderr, "quillmoor_difficulty: %s\n", run.error.c_str());
    return 2;
  }
  if (!trialsFile.empty()) {
    std::ofstream out(trialsFile);
    for (std::size_t j = 0; j < run.trials.size(); ++j) out << EncodeTrial(j, run.trials[j]);
  }

  // Summarise and CurveGaps must get the same records that were played: the rows hold indexes into
  // that list, and the limits are read from it.
  const std::vector<LevelRow> rows = Summarise(run.trials, data.levels);
  std::printf("%s\n", FormatTable(rows).c_str());
  const std::vector<std::string> gaps = CurveGaps(rows, data.levels);
  if (gaps.empty()) {
    std::printf("Every target of the curve is met.\n");
  } else {
    std::printf("Targets missed (%zu):\n", gaps.size());
    for (const std::string& g : gaps) std::printf("- %s\n", g.c_str());
  }
  // Wall time over all workers together, measured around RunTrials alone; loading and summarising
  // are not in it.
  std::printf("\n%zu trials (%zu levels x %d seeds x %d strategies) in %.1f s on %d workers\n", trialJobs.size(),
              measured.size(), seeds, kStrategyCount, wall, jobs);
  // Missed targets are printed either way; only --check turns them into status 1, so that a script
  // can stop on them.
  return check && !gaps.empty() ? 1 : 0;
}

}  // namespace

// An exception nobody planned for (out of memory) ends with its message and status 2, not an abort.
int main(int argc, char** argv) {
  // Covers argument handling, loading, the run and the report alike, since all of them happen
  // inside Measure.
  try {
    return Measure(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillmoor_difficulty: %s\n", error.what());
    return 2;
  }
}
