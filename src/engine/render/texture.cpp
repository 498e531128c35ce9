// Texture pixel storage.
#include "engine/render/texture.h"

#include <algorithm>
#include <cassert>

namespace Quillmoor {

// Stamps each row with the revision that last changed it, so a caller holding an older revision
// can ask which rows are newer. Edits made through mutablePixels() show up only once their rows
// are marked.
Texture::Texture(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels) {
  SetPixels(width, height, format, std::move(pixels));
}

void Texture::SetPixels(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels) {
  width_ = width;
  height_ = height;
  format_ = format;
  assert(pixels.size() == static_cast<std::size_t>(width) * height * bytesPerPixel());
  pixels_ = std::move(pixels);
  rowRevisions_.resize(static_cast<std::size_t>(height));
  MarkChanged();
}

void Texture::MarkRowsChanged(int from, int to) {
  ++revision_;
  const int rows = static_cast<int>(rowRevisions_.size());
  for (int row = std::clamp(from, 0, rows); row < std::clamp(to, 0, rows); ++row) {
    rowRevisions_[static_cast<std::size_t>(row)] = revision_;
  }
}

// Trims unchanged rows from both ends only: stamps 5, 7, 5, 7 with `held` 5 give [1, 4), row 2
// included. With nothing newer, both end up at the row count.
void Texture::RowsChangedSince(std::uint64_t held, int& from, int& to) const {
  const int rows = static_cast<int>(rowRevisions_.size());
  from = 0;
  to = rows;
  while (from < rows && rowRevisions_[static_cast<std::size_t>(from)] <= held) ++from;
  while (to > from && rowRevisions_[static_cast<std::size_t>(to - 1)] <= held) --to;
}

}  // namespace Quillmoor
