// Frame reports: percentiles, counts over budgets and the longest frame's notes, a report that waits
// for its frames, and nothing at all while the reports are off (headless runs).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/frame_stats.h"
#include "engine/core/trace.h"

namespace Quillmoor {
namespace {

class FrameStatsTest : public ::testing::Test {
 protected:
  FrameStatsTest() : path_(std::filesystem::temp_directory_path() / ("frame_stats_" + std::to_string(::getpid()) + ".jsonl")) {
    Trace::Open(path_.string());
    FrameStats::Enable(true);
  }
  ~FrameStatsTest() override {
    FrameStats::Report("test_end");  // leaves nothing behind for the next test
    FrameStats::Enable(false);
    Trace::Close();
    std::filesystem::remove(path_);
  }
  std::vector<std::string> Lines() {
    Trace::Close();
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

 private:
  std::filesystem::path path_;
};

TEST_F(FrameStatsTest, AReportHasPercentilesBudgetsAndTheLongestFramesNotes) {
  // 96 quiet frames, then four long ones of work; the longest loaded a scene and took a screenshot.
  for (int i = 0; i < 96; ++i) FrameStats::AddFrame(16.7, 2.0);
  FrameStats::AddFrame(40.0, 30.0);
  FrameStats::AddFrame(60.0, 55.0);
  FrameStats::Note("scene_load");
  FrameStats::Note("screenshot");
  FrameStats::Note("scene_load");  // once is enough
  FrameStats::AddFrame(130.0, 120.0);
  FrameStats::AddFrame(20.0, 18.0);
  FrameStats::Report("exit");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& l = lines[0];
  for (const char* part : {"\"event\":\"frame_stats\"", "\"at\":\"exit\"", "\"frames\":100", "\"p50_ms\":16.65",
                           "\"max_ms\":130", "\"over_16ms\":100", "\"over_33ms\":3", "\"over_50ms\":2", "\"work_p50_ms\":2.05",
                           "\"work_p99_ms\":55.05", "\"work_max_ms\":120", "\"work_over_25ms\":3", "\"work_over_50ms\":2",
                           "\"work_over_100ms\":1", "\"worst_at\":\"scene_load, screenshot\""}) {
    EXPECT_TRUE(Has(l, part)) << part << " in " << l;
  }
}

// The longest frame's parts and fixed steps: parts longest first, a part's laps summed, the tiny
// ones left out; a shorter frame's parts after it do not replace them.
TEST_F(FrameStatsTest, TheLongestFrameKeepsWhereItsTimeWent) {
  FrameStats::AddPart("render", 3.0);
  FrameStats::AddFrame(16.0, 4.0);
  FrameStats::AddPart("physics", 20.0);
  FrameStats::AddPart("render", 9.0);
  FrameStats::AddPart("physics", 15.5);
  FrameStats::AddPart("input", 0.2);
  for (int i = 0; i < 3; ++i) FrameStats::CountFixedStep();
  FrameStats::AddFrame(60.0, 45.0);
  FrameStats::CountFixedStep();
  FrameStats::AddPart("update", 30.0);
  FrameStats::AddFrame(40.0, 31.0);
  FrameStats::Report("exit");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Has(lines[0], "\"worst_fixed_steps\":3,\"worst_parts\":\"physics 35.5, render 9.0\"")) << lines[0];
}

// A part clock gives each part the time since the lap before; while the reports are off it keeps
// nothing.
TEST_F(FrameStatsTest, APartClockTimesEachPartFromTheLapBefore) {
  FrameStats::PartClock clock;
  const auto busy = [](double ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (std::chrono::steady_clock::now() < until) {
    }
  };
  busy(3.0);
  clock.Lap("first");
  busy(30.0);
  clock.Skip();
  busy(1.0);
  clock.Lap("second");
  FrameStats::AddFrame(20.0, 12.0);
  FrameStats::Enable(false);
  FrameStats::PartClock off;
  off.Lap("unseen");
  FrameStats::Enable(true);
  FrameStats::AddFrame(20.0, 1.0);
  FrameStats::Report("exit");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& l = lines[0];
  const std::size_t first = l.find("first ");
  const std::size_t second = l.find("second ");
  ASSERT_NE(first, std::string::npos) << l;
  ASSERT_NE(second, std::string::npos) << l;
  // The 30 ms skipped belong to neither part.
  EXPECT_GE(std::stod(l.substr(first + 6)), 2.9) << l;
  EXPECT_LT(std::stod(l.substr(first + 6)), 30.0) << l;
  EXPECT_GE(std::stod(l.substr(second + 7)), 0.9) << l;
  EXPECT_LT(std::stod(l.substr(second + 7)), 30.0) << l;
  EXPECT_EQ(l.find("unseen"), std::string::npos) << l;
}

// A level's report takes in the frames after its end (its end screen), then the count starts over.
TEST_F(FrameStatsTest, AReportAfterFramesWaitsForThemAndStartsOver) {
  FrameStats::AddFrame(16.0, 1.0);
  FrameStats::ReportAfter("level_end", 3, 2);
  FrameStats::AddFrame(16.0, 1.0);
  FrameStats::AddFrame(16.0, 1.0);
  FrameStats::AddFrame(16.0, 1.0);
  FrameStats::Report("exit");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Has(lines[0], "\"at\":\"level_end\",\"level\":3,\"frames\":3,")) << lines[0];
  EXPECT_TRUE(Has(lines[1], "\"at\":\"exit\",\"frames\":1,")) << lines[1];
}

TEST_F(FrameStatsTest, OffNothingIsKeptOrReported) {
  FrameStats::Enable(false);
  FrameStats::AddFrame(500.0, 400.0);
  FrameStats::ReportAfter("level_end", 1, 0);
  FrameStats::Report("exit");
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace Quillmoor
