// Test helpers for anything that needs a Redis: a temporary folder, and a redis-server of its own
// on a free loopback port in it. Tests skip, saying why, when redis-server is not installed.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "redis_process.h"

namespace Quillmoor {

inline constexpr const char* kNoRedisMessage =
    "redis-server is not installed (scripts/setup installs it); skipping the Redis tests";

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmoor-lb-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Starts a Redis with its files in `dir`; the caller skips first if none is installed. Either way it
// keeps an append-only file (the server refuses a Redis without one), synced once a second, or
// with `keep_data` on every write.
inline std::unique_ptr<RedisServerProcess> StartRedis(
    const TempDir& dir, bool keep_data,
    RedisPersistence otherwise = RedisPersistence::kEverySecond) {
  // A write to a Redis that was just killed raises SIGPIPE; the server program ignores it too.
  std::signal(SIGPIPE, SIG_IGN);
  RedisServerOptions options;
  options.dir = dir.Path().string();
  options.persistence = keep_data ? RedisPersistence::kEveryWrite : otherwise;
  std::string error;
  auto redis = RedisServerProcess::Start(options, error);
  EXPECT_TRUE(redis) << error;
  return redis;
}

}  // namespace Quillmoor
