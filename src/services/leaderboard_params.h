// One leaderboard entry and the order of the board (higher level first).
#pragma once

#include <string>

namespace Quillmoor {

class LeaderboardParams {
 public:
  LeaderboardParams() = default;
  LeaderboardParams(std::string username, int level) : username_(std::move(username)), level_(level) {}

  const std::string& Username() const { return username_; }
  int Level() const { return level_; }
  void SetUsername(std::string username) { username_ = std::move(username); }
  void SetLevel(int level) { level_ = level; }

 private:
  std::string username_;
  int level_ = 0;
};

class LeaderboardComparer {
 public:
  // 1 when x ranks below y (lower level), -1 when above, 0 when equal.
  static int Compare(const LeaderboardParams& x, const LeaderboardParams& y) {
    if (x.Level() < y.Level()) return 1;
    if (x.Level() > y.Level()) return -1;
    return 0;
  }
};

}  // namespace Quillmoor
