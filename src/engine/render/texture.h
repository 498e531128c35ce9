// Texture: pixels kept on the CPU (font atlases, UI shapes), uploaded by the backend on
// first use and again whenever the revision changes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/gpu_resource.h"

namespace Quillmoor {

enum class TextureFormat : std::uint8_t {
  Rgba8,   // 4 bytes a pixel
  Alpha8,  // 1 byte a pixel; drawn as white with that alpha (glyph coverage)
};

class Texture {
 public:
  Texture() = default;
  Texture(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);

  // Replaces the pixels (rows top to bottom); `pixels` must hold width*height*bytesPerPixel.
  void SetPixels(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);
  // Marks a change made through mutablePixels().
  void MarkChanged() { MarkRowsChanged(0, height_); }
  // The same for a change to rows [from, to) only: a backend that holds the revision before
  // uploads just those.
  void MarkRowsChanged(int from, int to);
  // The rows the latest revision changed (all of them after SetPixels).
  int changedFrom() const { return LatestRows().first; }
  int changedTo() const { return LatestRows().second; }
  // The span of rows [from, to) changed by any revision after `held`: a backend that missed a
  // revision or two (a page changed in frames that did not draw with it) still uploads rows only.
  void RowsChangedSince(std::uint64_t held, int& from, int& to) const;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  std::uint64_t revision() const { return revision_; }
  // Linear filtering (true) or nearest (false).
  bool smooth() const { return smooth_; }
  void SetSmooth(bool s) { smooth_ = s; }

  const GpuSlot& gpu() const { return gpu_; }

 private:
  std::pair<int, int> LatestRows() const {
    std::pair<int, int> rows;
    RowsChangedSince(revision_ - 1, rows.first, rows.second);
    return rows;
  }

  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::Rgba8;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 1;
  std::vector<std::uint64_t> rowRevisions_;  // the revision that last changed each row
  bool smooth_ = true;
  GpuSlot gpu_;
};

}  // namespace Quillmoor
