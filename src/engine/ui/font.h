// Font: one TrueType face read with stb_truetype (metrics, kerning, glyph bitmaps), and
// GlyphCache: glyphs baked into the UI atlas at the pixel sizes in use, on first use.
// A font that fails to load comes back as an error value; text then shows fallback boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_atlas.h"

namespace Quillmoor {

enum class FontStyle : std::uint8_t { Regular, Bold };
constexpr int kFontStyleCount = 2;

struct FontLoadResult {
  std::unique_ptr<class Font> font;  // null on failure
  std::string error;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static FontLoadResult Load(const std::string& path);

  struct Metrics {
    int glyph = 0;         // 0 when the face lacks the character
    float advance = 0.0f;  // font units
  };
  // Cached after the first look-up of each character.
  Metrics Lookup(char32_t cp);
  // Kerning between two glyphs, font units.
  float Kerning(int left, int right);

  // Font units to layout units for a text of this size (the em square is `emSize` high).
  float Scale(float emSize) const { return emSize / static_cast<float>(unitsPerEm_); }
  float ascent() const { return static_cast<float>(ascent_); }
  float descent() const { return static_cast<float>(descent_); }  // negative
  float lineGap() const { return static_cast<float>(lineGap_); }

  // Coverage of a glyph at `pixelScale` (pixels per font unit) into `out` (width*height),
  // with the bitmap's offset from the pen position on the baseline (y down).
  void Rasterize(int glyph, float pixelScale, std::vector<std::uint8_t>& out, int& width, int& height, int& xoff,
                 int& yoff) const;

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int unitsPerEm_ = 2048;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
  Metrics MetricsOf(int glyph) const;
  std::unordered_map<char32_t, Metrics> metrics_;
  Metrics ascii_[128];
};

// A glyph's bitmap in the atlas and where it sits relative to the pen (pixels, y down).
struct BakedGlyph {
  UiAtlas::Region region;
  int xoff = 0, yoff = 0;
  bool ok = false;  // false: no room in the atlas this frame
};

class GlyphCache {
 public:
  explicit GlyphCache(UiAtlas& atlas) : atlas_(atlas) {}

  void SetFont(FontStyle style, Font* font) { fonts_[static_cast<int>(style)] = font; }
  Font* font(FontStyle style) const { return fonts_[static_cast<int>(style)]; }

  // Baked on first use; sizes are whole pixels (clamped to 1..kMaxPixelSize).
  const BakedGlyph& Get(FontStyle style, int pixelSize, int glyph);
  static constexpr int kMaxPixelSize = 160;
  // Bakes a glyph ahead of its first use if it is not in yet, within the atlas's first `rows`
  // rows; false when it does not fit there (the atlas is not marked full for it).
  bool BakeAhead(FontStyle style, int pixelSize, int glyph, int rows);
  // Whether that glyph is baked already (BakeAhead would do nothing).
  bool Baked(FontStyle style, int pixelSize, int glyph);

 private:
  std::uint64_t KeyOf(FontStyle style, int pixelSize, int glyph);
  BakedGlyph Bake(Font& font, int pixelSize, int glyph, bool ahead, int rows);

  UiAtlas& atlas_;
  Font* fonts_[kFontStyleCount] = {nullptr, nullptr};
  std::unordered_map<std::uint64_t, BakedGlyph> baked_;
  std::uint32_t generation_ = 0;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace Quillmoor
