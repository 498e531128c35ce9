// stb_truetype is compiled here with static linkage, so the web build needs no library.
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/byte_fill.h"
#include "engine/core/file_read.h"

#include "engine/core/frame_stats.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace Quillmoor {

struct Font::Impl {
  // The file's bytes as read: stb_truetype reads them in place for as long as the font lives.
  std::string data;
  stbtt_fontinfo info;
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data.data()); }
};

// Defined here, where Impl is complete, because the unique_ptr needs its full type to delete it.
Font::~Font() = default;

FontLoadResult Font::Load(const std::string& path) {
  FontLoadResult r;
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    r.error = "cannot open font " + path;
    return r;
  }
  auto impl = std::make_unique<Impl>();
  // Moved, not copied: a copy element by element took 20 ms at a slow phone's pace for a whole font.
  impl->data = std::move(bytes);
  if (impl->data.empty() || stbtt_GetFontOffsetForIndex(impl->bytes(), 0) < 0 ||
      !stbtt_InitFont(&impl->info, impl->bytes(), stbtt_GetFontOffsetForIndex(impl->bytes(), 0))) {
    r.error = "not a TrueType font: " + path;
    return r;
  }
  std::unique_ptr<Font> f(new Font());
  f->impl_ = std::move(impl);
  const stbtt_fontinfo& info = f->impl_->info;
  // unitsPerEm sits at offset 18 of the head table.
  const int head = static_cast<int>(stbtt__find_table(info.data, static_cast<stbtt_uint32>(info.fontstart), "head"));
  if (head) f->unitsPerEm_ = ttUSHORT(info.data + head + 18);
  if (f->unitsPerEm_ <= 0) f->unitsPerEm_ = 2048;
  stbtt_GetFontVMetrics(&info, &f->ascent_, &f->descent_, &f->lineGap_);
  for (char32_t c = 0; c < 128; ++c) {
    f->ascii_[c] = f->MetricsOf(stbtt_FindGlyphIndex(&info, static_cast<int>(c)));
  }
  r.font = std::move(f);
  return r;
}

Font::Metrics Font::MetricsOf(int glyph) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
  return {glyph, static_cast<float>(adv)};
}

// A character the face lacks is cached too, as glyph 0, so the font is searched for it only once.
Font::Metrics Font::Lookup(char32_t cp) {
  if (cp < 128) return ascii_[cp];
  auto it = metrics_.find(cp);
  if (it != metrics_.end()) return it->second;
  const Metrics m = MetricsOf(stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)));
  metrics_.emplace(cp, m);
  return m;
}

float Font::Kerning(int left, int right) {
  if (left == 0 || right == 0) return 0.0f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right));
}

void Font::Rasterize(int glyph, float pixelScale, std::vector<std::uint8_t>& out, int& width, int& height, int& xoff,
                     int& yoff) const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, pixelScale, pixelScale, &x0, &y0, &x1, &y1);
  width = std::max(0, x1 - x0);
  height = std::max(0, y1 - y0);
  xoff = x0;
  yoff = y0;
  ResizeBytes(out, static_cast<std::size_t>(width) * height);
  if (width > 0 && height > 0) {
    stbtt_MakeGlyphBitmap(&impl_->info, out.data(), width, height, width, pixelScale, pixelScale, glyph);
  }
}

std::uint64_t GlyphCache::KeyOf(FontStyle style, int pixelSize, int glyph) {
  if (generation_ != atlas_.generation()) {
    baked_.clear();  // the atlas was emptied; bake again on demand
    generation_ = atlas_.generation();
  }
  return (static_cast<std::uint64_t>(style) << 56) | (static_cast<std::uint64_t>(pixelSize) << 40) |
         static_cast<std::uint32_t>(glyph);
}

BakedGlyph GlyphCache::Bake(Font& f, int pixelSize, int glyph, bool ahead, int rows) {
  BakedGlyph b;
  int w = 0, h = 0;
  f.Rasterize(glyph, f.Scale(static_cast<float>(pixelSize)), scratch_, w, h, b.xoff, b.yoff);
  if (auto region = ahead ? atlas_.AllocateWithin(w, h, rows) : atlas_.Allocate(w, h)) {
    b.region = *region;
    if (w > 0 && h > 0) atlas_.BlitAlpha(b.region, scratch_.data(), w);
    b.ok = true;
  }
  return b;
}

const BakedGlyph& GlyphCache::Get(FontStyle style, int pixelSize, int glyph) {
  static const BakedGlyph kNone{};
  Font* f = font(style);
  if (!f) return kNone;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const std::uint64_t key = KeyOf(style, pixelSize, glyph);
  auto it = baked_.find(key);
  if (it != baked_.end() && it->second.ok) return it->second;
  // Named in the frame report: a heading's first bake at a large size is the costliest UI work.
  FrameStats::Note("glyph_bake");
  // A failed bake is not kept: after the atlas is reset the glyph is tried again.
  auto [pos, inserted] = baked_.insert_or_assign(key, Bake(*f, pixelSize, glyph, false, 0));
  (void)inserted;
  return pos->second;
}

bool GlyphCache::Baked(FontStyle style, int pixelSize, int glyph) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const auto it = baked_.find(KeyOf(style, pixelSize, glyph));
  return it != baked_.end() && it->second.ok;
}

bool GlyphCache::BakeAhead(FontStyle style, int pixelSize, int glyph, int rows) {
  Font* f = font(style);
  if (!f) return true;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const std::uint64_t key = KeyOf(style, pixelSize, glyph);
  auto it = baked_.find(key);
  if (it != baked_.end() && it->second.ok) return true;
  FrameStats::Note("glyph_ahead");
  const BakedGlyph b = Bake(*f, pixelSize, glyph, true, rows);
  if (b.ok) baked_.insert_or_assign(key, b);
  return b.ok;
}

}  // namespace Quillmoor
