// Whole-file reads: every byte as stored (NULs, CR LF, past one read's buffer), and a clear false
// with nothing left over for what is not a readable file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/file_read.h"

namespace Quillmoor {
namespace {

class FileReadTest : public ::testing::Test {
 protected:
  FileReadTest() : dir_(std::filesystem::temp_directory_path() / ("file_read_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~FileReadTest() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(FileReadTest, ReadsEveryByte) {
  std::string large(40000, 'x');
  for (std::size_t i = 0; i < large.size(); i += 97) large[i] = static_cast<char>(i % 256);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"binary", std::string("a\0b\r\nc\x1a\xff", 8)}, {"beyond one buffer", large}};
  for (const auto& c : cases) {
    std::string out = "left over";
    EXPECT_TRUE(ReadFileBytes(Write(c.name, c.bytes), out)) << c.name;
    EXPECT_EQ(out, c.bytes) << c.name;
  }
}

TEST_F(FileReadTest, WhatIsNotAReadableFileFailsWithNothingLeftOver) {
  for (const std::string& path : {(dir_ / "missing").string(), dir_.string()}) {
    std::string out = "left over";
    EXPECT_FALSE(ReadFileBytes(path, out)) << path;
    EXPECT_EQ(out, "") << path;
  }
}

}  // namespace
}  // namespace Quillmoor
