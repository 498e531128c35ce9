// Sizing byte buffers (pixels, glyphs, read-backs) with a fill value. A size-optimised build, as
// the browser's is, leaves std::vector's own resize, assign and fill constructor a call per byte:
// about 10-25 ms for a 2 MiB atlas, four times that on a slow phone. These copy from a filled block
// instead, with the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quillmoor {

// `bytes` becomes `size` long; bytes added at the end are `value`, those kept are unchanged.
void ResizeBytes(std::vector<std::uint8_t>& bytes, std::size_t size, std::uint8_t value = 0);

// `bytes` becomes `size` bytes of `value`.
void AssignBytes(std::vector<std::uint8_t>& bytes, std::size_t size, std::uint8_t value);

// A new buffer of `size` bytes of `value`.
std::vector<std::uint8_t> FilledBytes(std::size_t size, std::uint8_t value);

}  // namespace Quillmoor
