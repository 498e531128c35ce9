// Byte buffers sized with a fill: kept bytes unchanged, new ones filled, across the copy block's
// edges (the fill is copied 4,096 bytes at a time).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/byte_fill.h"

namespace Quillmoor {
namespace {

struct ResizeCase {
  std::size_t from;
  std::size_t to;
  std::uint8_t value;
};

class ResizeBytesTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeBytesTest, KeepsWhatWasThereAndFillsTheRest) {
  const ResizeCase c = GetParam();
  std::vector<std::uint8_t> bytes(c.from);
  // Seven is odd, so any 256 neighbouring bytes all differ (byte 36 is 253, byte 37 wraps to 4)
  // and a small shift of the kept bytes shows.
  for (std::size_t i = 0; i < c.from; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  ResizeBytes(bytes, c.to, c.value);
  // A wrong size stops the test here, before the loop indexes up to c.to.
  ASSERT_EQ(bytes.size(), c.to);
  for (std::size_t i = 0; i < c.to; ++i) {
    const std::uint8_t want = i < c.from ? static_cast<std::uint8_t>(i * 7 + 1) : c.value;
    ASSERT_EQ(bytes[i], want) << "byte " << i;
  }
}

// From 5 to 12293 adds exactly three blocks at an odd offset; the last two cases shrink, so no
// fill value is expected.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeBytesTest,
                         ::testing::Values(ResizeCase{0, 0, 0}, ResizeCase{0, 1, 0}, ResizeCase{0, 4096, 9},
                                           ResizeCase{0, 4097, 255}, ResizeCase{5, 3 * 4096 + 5, 0},
                                           ResizeCase{4100, 4096, 0}, ResizeCase{10, 0, 3}));

TEST(AssignBytesTest, ReplacesEveryByte) {
  std::vector<std::uint8_t> bytes(9000, 1);
  // The buffer shrinks here, yet a kept byte would still show as 1.
  AssignBytes(bytes, 5000, 255);
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(5000, 255));
  // 8193 is two blocks and one byte.
  EXPECT_EQ(FilledBytes(8193, 42), std::vector<std::uint8_t>(8193, 42));
}

}  // namespace
}  // namespace Quillmoor
