// Skyline packing: the free space is the area under a line of segments, one first free row
// each; an image goes at the left edge of the segment run where it ends highest (bottom-left).
// The texture grows downwards when no place fits.
#include "engine/ui/ui_atlas.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>


namespace Quillmoor {
namespace {
constexpr int kPad = 1;
constexpr int kWhite = 4;  // a 4x4 white block in the top-left corner; its centre is clean under filtering

// Empty texels are white with no coverage, so filtering at a glyph's edge never pulls in black.
// One texel, then copies of what is done, doubling: a megabyte-sized atlas clears in a few copies
// rather than four byte stores a texel (that took tens of milliseconds on a slow phone).
void ClearRows(std::uint8_t* px, std::size_t size, std::size_t from) {
  if (from + 4 > size) return;
  std::uint8_t* const start = px + from;
  const std::size_t rest = size - from;
  start[0] = start[1] = start[2] = 255;
  start[3] = 0;
  for (std::size_t done = 4; done < rest;) {
    const std::size_t n = std::min(done, rest - done);
    std::memcpy(start + done, start, n);
    done += n;
  }
}
}  // namespace

UiAtlas::UiAtlas(int width, int startHeight, int maxHeight)
    : width_(width), height_(startHeight), maxHeight_(maxHeight) {
  assert(width > 16 && startHeight > 16 && maxHeight >= startHeight);
  // Not value-initialised: every row is cleared before it is part of the atlas, and pages not yet
  // written cost no memory.
  pixels_.reset(new std::uint8_t[static_cast<std::size_t>(width_) * maxHeight_ * 4]);
  // Placing an image adds at most two segments; a screen's worth of glyphs stays within this.
  skyline_.reserve(256);
  rowRevisions_.assign(static_cast<std::size_t>(maxHeight_), 0);
  Reset();
  generation_ = 1;
}

void UiAtlas::Reset() {
  ClearRows(pixels_.get(), PixelBytes(), 0);
  for (int y = 0; y < kWhite; ++y) {
    std::memset(&pixels_[static_cast<std::size_t>(y) * width_ * 4], 255, kWhite * 4);
  }
  // The white block and its border are taken; the rest of the top row is free.
  skyline_.clear();
  skyline_.push_back({0, kWhite + kPad, kWhite + kPad});
  skyline_.push_back({kWhite + kPad, 0, width_ - (kWhite + kPad)});
  full_ = false;
  ++generation_;
  ++revision_;
  MarkRows(0, height_);
}

void UiAtlas::MarkRows(int from, int to) {
  std::fill(rowRevisions_.begin() + from, rowRevisions_.begin() + to, revision_);
}

bool UiAtlas::Grow() {
  if (height_ * 2 > maxHeight_) return false;
  const std::size_t old = PixelBytes();
  height_ *= 2;
  ClearRows(pixels_.get(), PixelBytes(), old);
  ++revision_;
  MarkRows(height_ / 2, height_);
  return true;
}

int UiAtlas::FreeRowAt(std::size_t i, int w) const {
  int row = 0;
  for (int covered = 0; covered < w; ++i) {
    row = std::max(row, skyline_[i].y);
    covered += skyline_[i].width;
  }
  return row;
}

void UiAtlas::Occupy(int x, int w, int bottom) {
  const int end = x + w;
  std::size_t i = 0;
  while (skyline_[i].x + skyline_[i].width <= x) ++i;
  // Segment i holds column x: keep its part to the left, then drop or trim what the image covers.
  std::size_t at = i;
  if (skyline_[i].x < x) {
    const Segment left{skyline_[i].x, skyline_[i].y, x - skyline_[i].x};
    skyline_[i].width -= left.width;
    skyline_[i].x = x;
    skyline_.insert(skyline_.begin() + static_cast<std::ptrdiff_t>(i), left);
    at = ++i;
  }
  while (i < skyline_.size() && skyline_[i].x + skyline_[i].width <= end) ++i;
  if (i < skyline_.size() && skyline_[i].x < end) {
    skyline_[i].width -= end - skyline_[i].x;
    skyline_[i].x = end;
  }
  skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(at), skyline_.begin() + static_cast<std::ptrdiff_t>(i));
  skyline_.insert(skyline_.begin() + static_cast<std::ptrdiff_t>(at), Segment{x, bottom, w});
  // Neighbours at the same row become one segment, so the line stays short.
  for (std::size_t k = at + 1; k-- > (at > 0 ? at - 1 : 0);) {
    if (k + 1 < skyline_.size() && skyline_[k].y == skyline_[k + 1].y) {
      skyline_[k].width += skyline_[k + 1].width;
      skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(k + 1));
    }
  }
}

std::optional<UiAtlas::Region> UiAtlas::Allocate(int w, int h) { return Place(w, h, maxHeight_, true); }

std::optional<UiAtlas::Region> UiAtlas::AllocateWithin(int w, int h, int rows) {
  return Place(w, h, std::min(rows, maxHeight_), false);
}

std::optional<UiAtlas::Region> UiAtlas::Place(int w, int h, int rows, bool markFull) {
  if (w <= 0 || h <= 0) return Region{0, 0, 0, 0};
  const int pw = w + 2 * kPad, ph = h + 2 * kPad;
  if (pw > width_ || ph > rows) {
    full_ = full_ || markFull;
    return std::nullopt;
  }
  // Bottom-left: the place whose bottom edge is highest, the leftmost of equals.
  int bestX = -1, bestTop = 0;
  for (std::size_t i = 0; i < skyline_.size() && skyline_[i].x + pw <= width_; ++i) {
    const int top = FreeRowAt(i, pw);
    if (bestX < 0 || top < bestTop) bestX = skyline_[i].x, bestTop = top;
  }
  if (bestTop + ph > rows) {
    full_ = full_ || markFull;
    return std::nullopt;
  }
  while (bestTop + ph > height_) {
    if (!Grow()) {
      full_ = full_ || markFull;
      return std::nullopt;
    }
  }
  Occupy(bestX, pw, bestTop + ph);
  return Region{bestX + kPad, bestTop + kPad, w, h};
}

void UiAtlas::BlitAlpha(const Region& r, const std::uint8_t* alpha, int stride) {
  for (int y = 0; y < r.height; ++y) {
    std::uint8_t* dst = &pixels_[(static_cast<std::size_t>(r.y + y) * width_ + r.x) * 4];
    const std::uint8_t* src = alpha + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < r.width; ++x) {
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
      dst[x * 4 + 3] = src[x];
    }
  }
  ++revision_;
  MarkRows(r.y, r.y + r.height);
}

void UiAtlas::BlitRgba(const Region& r, const std::uint8_t* rgba, int stride) {
  for (int y = 0; y < r.height; ++y) {
    std::memcpy(&pixels_[(static_cast<std::size_t>(r.y + y) * width_ + r.x) * 4],
                rgba + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(r.width) * 4);
  }
  ++revision_;
  MarkRows(r.y, r.y + r.height);
}

glm::vec4 UiAtlas::Uv(const Region& r) const {
  const float iw = 1.0f / static_cast<float>(width_), ih = 1.0f / static_cast<float>(height_);
  return {r.x * iw, r.y * ih, (r.x + r.width) * iw, (r.y + r.height) * ih};
}

glm::vec2 UiAtlas::whiteUv() const {
  return {kWhite * 0.5f / static_cast<float>(width_), kWhite * 0.5f / static_cast<float>(height_)};
}

UiAtlasView UiAtlas::View(int id) const {
  UiAtlasView v;
  v.id = id;
  v.width = width_;
  v.height = height_;
  v.format = UiPixelFormat::Rgba8;
  v.pixels = pixels_.get();
  v.revision = revision_;
  v.rowRevisions = rowRevisions_.data();
  v.whiteUv = whiteUv();
  return v;
}

}  // namespace Quillmoor
