// UiAtlas: the one RGBA texture the UI draws from: an opaque white texel (plain shapes),
// sprites made by code (icons) and baked glyphs, packed bottom-left under a skyline. One
// texture keeps the renderer's UI pass to one draw call per clip rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui_draw_list.h"

namespace Quillmoor {

class UiAtlas {
 public:
  struct Region {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin top left
  };

  // Starts `width` x `startHeight` and doubles its height up to `maxHeight` as it fills.
  explicit UiAtlas(int width = 1024, int startHeight = 512, int maxHeight = 2048);

  // Space for a w x h image (1 pixel of clear border around it), or nothing when full. Each
  // image goes where its bottom edge ends highest, so glyphs, icons and large sprites of mixed
  // heights share rows; the texture grows only when no place fits in the rows it has.
  // Regions stay valid until Reset(); growing keeps them (only rows are appended).
  std::optional<Region> Allocate(int w, int h);
  // The same for work ahead of need: the image must end within the first `rows` rows, and a miss
  // leaves full() unset, so what is drawn now never loses its room to what may be drawn later.
  std::optional<Region> AllocateWithin(int w, int h, int rows);
  // White pixels with the given coverage (glyphs, masks). `stride` in bytes.
  void BlitAlpha(const Region& r, const std::uint8_t* alpha, int stride);
  void BlitRgba(const Region& r, const std::uint8_t* rgba, int stride);

  // Empties the atlas except the white texel; everyone holding a region asks again
  // (they compare generation()).
  void Reset();
  // Set when an allocation failed; the owner resets at the start of the next frame.
  bool full() const { return full_; }

  glm::vec4 Uv(const Region& r) const;  // u0, v0, u1, v1 of the region's pixels
  glm::vec2 whiteUv() const;
  int width() const { return width_; }
  int height() const { return height_; }
  int maxHeight() const { return maxHeight_; }
  std::uint64_t revision() const { return revision_; }
  std::uint32_t generation() const { return generation_; }
  std::span<const std::uint8_t> pixels() const { return {pixels_.get(), PixelBytes()}; }
  UiAtlasView View(int id) const;

 private:
  // The first free row of the columns [x, x + width); the segments cover the width in order.
  struct Segment {
    int x, y, width;
  };
  bool Grow();
  std::size_t PixelBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }
  std::optional<Region> Place(int w, int h, int rows, bool markFull);
  // The lowest first free row over [x, x + w) starting at segment `i`.
  int FreeRowAt(std::size_t i, int w) const;
  void Occupy(int x, int w, int bottom);

  int width_, height_, maxHeight_;
  // Room for the largest size from the start, left unwritten until a row is used: growing then
  // copies nothing. An array rather than a vector: a megabyte-sized vector grows a byte at a time
  // in a size-optimised build (tens of milliseconds on a slow phone).
  std::unique_ptr<std::uint8_t[]> pixels_;
  // Marks rows [from, to) written by the current revision.
  void MarkRows(int from, int to);

  std::vector<Segment> skyline_;
  std::vector<std::uint64_t> rowRevisions_;  // maxHeight_ entries
  std::uint64_t revision_ = 1;
  std::uint32_t generation_ = 1;
  bool full_ = false;
};

}  // namespace Quillmoor
