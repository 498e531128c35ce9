/*
 * Grows byte vectors by appending chunks of a filled stack block; AssignBytes and FilledBytes
 * start from an empty vector and leave the work to ResizeBytes.
 */
#include "engine/core/byte_fill.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Quillmoor {

void ResizeBytes(std::vector<std::uint8_t>& bytes, std::size_t size, std::uint8_t value) {
  if (size <= bytes.size()) {
    bytes.resize(size);  // shrinking constructs nothing
    return;
  }
  std::array<std::uint8_t, 4096> block;
  std::memset(block.data(), value, block.size());
  bytes.reserve(size);
  // A range of plain bytes is inserted with one memcpy.
  while (bytes.size() < size) {
    // The last chunk is cut to what is left: from empty to 10000 bytes the inserts are 4096, 4096
    // and 1808.
    const std::size_t n = std::min(block.size(), size - bytes.size());
    bytes.insert(bytes.end(), block.data(), block.data() + n);
  }
}

void AssignBytes(std::vector<std::uint8_t>& bytes, std::size_t size, std::uint8_t value) {
  // Clearing keeps the capacity, so refilling a buffer to its old size allocates nothing.
  bytes.clear();
  ResizeBytes(bytes, size, value);
}

std::vector<std::uint8_t> FilledBytes(std::size_t size, std::uint8_t value) {
  std::vector<std::uint8_t> bytes;
  ResizeBytes(bytes, size, value);
  return bytes;
}

}  // namespace Quillmoor
