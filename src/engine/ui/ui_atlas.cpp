// Shelf packing: a new image goes on the first shelf tall enough (and not much taller), else
// on a new shelf at the bottom; the texture grows downwards when no shelf fits.
#include "engine/ui/ui_atlas.h"

#include <cassert>
#include <cstring>

namespace Quillmoor {
namespace {
constexpr int kPad = 1;
constexpr int kWhite = 4;  // a 4x4 white block in the top-left corner; its centre is clean under filtering

// Empty texels are white with no coverage, so filtering at a glyph's edge never pulls in black.
void ClearRows(std::vector<std::uint8_t>& px, std::size_t from) {
  for (std::size_t i = from; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255, px[i + 3] = 0;
}
}  // namespace

UiAtlas::UiAtlas(int width, int startHeight, int maxHeight)
    : width_(width), height_(startHeight), maxHeight_(maxHeight) {
  assert(width > 16 && startHeight > 16 && maxHeight >= startHeight);
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  Reset();
  generation_ = 1;
}

void UiAtlas::Reset() {
  ClearRows(pixels_, 0);
  for (int y = 0; y < kWhite; ++y) {
    std::memset(&pixels_[static_cast<std::size_t>(y) * width_ * 4], 255, kWhite * 4);
  }
  shelves_.clear();
  shelfBottom_ = kWhite + kPad;
  full_ = false;
  ++generation_;
  ++revision_;
}

bool UiAtlas::Grow() {
  if (height_ * 2 > maxHeight_) return false;
  const std::size_t old = pixels_.size();
  height_ *= 2;
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  ClearRows(pixels_, old);
  ++revision_;
  return true;
}

std::optional<UiAtlas::Region> UiAtlas::Allocate(int w, int h) {
  if (w <= 0 || h <= 0) return Region{0, 0, 0, 0};
  const int pw = w + 2 * kPad, ph = h + 2 * kPad;
  if (pw > width_) {
    full_ = true;
    return std::nullopt;
  }
  for (Shelf& s : shelves_) {
    if (s.height >= ph && s.height <= ph + ph / 3 + 2 && s.used + pw <= width_) {
      Region r{s.used + kPad, s.y + kPad, w, h};
      s.used += pw;
      return r;
    }
  }
  while (shelfBottom_ + ph > height_) {
    if (!Grow()) {
      full_ = true;
      return std::nullopt;
    }
  }
  shelves_.push_back({shelfBottom_, ph, pw});
  Region r{kPad, shelfBottom_ + kPad, w, h};
  shelfBottom_ += ph;
  return r;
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
}

void UiAtlas::BlitRgba(const Region& r, const std::uint8_t* rgba, int stride) {
  for (int y = 0; y < r.height; ++y) {
    std::memcpy(&pixels_[(static_cast<std::size_t>(r.y + y) * width_ + r.x) * 4],
                rgba + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(r.width) * 4);
  }
  ++revision_;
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
  v.pixels = pixels_.data();
  v.revision = revision_;
  v.whiteUv = whiteUv();
  return v;
}

}  // namespace Quillmoor
