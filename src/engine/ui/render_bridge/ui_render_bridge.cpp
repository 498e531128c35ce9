// Atlas copies and the software fallback for captures.
#include "engine/ui/render_bridge/ui_render_bridge.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_fill.h"
#include "engine/ui/render_bridge/ui_tessellator.h"
#include "engine/ui/ui_raster.h"

namespace Quillmoor {

void UiRenderBridge::PaintUi(UiDrawList& out, glm::ivec2 screenSize) {
  ui_.BuildShapes(screenSize, shapes_);
  const std::size_t n = shapes_.atlases.size();
  while (textures_.size() < n) {
    textures_.push_back(std::make_unique<Texture>());
    revisions_.push_back(0);
  }
  views_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const UiAtlasView& a = shapes_.atlases[i];
    Texture& t = *textures_[i];
    if (revisions_[i] != a.revision || t.width() != a.width || t.height() != a.height) {
      const TextureFormat format = a.format == UiPixelFormat::Alpha8 ? TextureFormat::Alpha8 : TextureFormat::Rgba8;
      const std::size_t bytes = static_cast<std::size_t>(a.width) * a.height * (format == TextureFormat::Alpha8 ? 1 : 4);
      if (t.width() == a.width && t.height() == a.height && t.format() == format) {
        // Only the rows written since the copy's revision: a glyph more should not cost the
        // whole atlas again, here and in the upload.
        int from = 0, to = a.height;
        const std::uint64_t held = revisions_[i];
        if (a.rowRevisions && a.revision > held) {
          while (from < a.height && a.rowRevisions[from] <= held) ++from;
          while (to > from && a.rowRevisions[to - 1] <= held) --to;
        }
        const std::size_t rowBytes = bytes / static_cast<std::size_t>(a.height);
        std::memcpy(t.mutablePixels().data() + rowBytes * static_cast<std::size_t>(from),
                    a.pixels + rowBytes * static_cast<std::size_t>(from), rowBytes * static_cast<std::size_t>(to - from));
        t.MarkRowsChanged(from, to);
      } else {
        // The old copy goes before the new one is made: the atlas and two copies of it at once
        // would be the peak of the run that grows it.
        std::vector<std::uint8_t>().swap(t.mutablePixels());
        t.SetPixels(a.width, a.height, format, std::vector<std::uint8_t>(a.pixels, a.pixels + bytes));
      }
      revisions_[i] = a.revision;
    }
    views_[i] = &t;
  }
  TessellateUi(shapes_, views_, out);
}

void UiRenderBridge::DrawOver(ScreenPixels& pixels) const {
  if (pixels.width != shapes_.screenWidth || pixels.height != shapes_.screenHeight) return;
  // A band of rows at a time: a full-screen RGBA copy beside the RGB picture would be the
  // largest block a headless run ever holds.
  constexpr int kBandRows = 64;
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 3;
  UiImage band;
  band.width = pixels.width;
  for (int first = 0; first < pixels.height; first += kBandRows) {
    band.height = std::min(kBandRows, pixels.height - first);
    ResizeBytes(band.rgba, static_cast<std::size_t>(band.width) * band.height * 4);
    std::uint8_t* rgb = pixels.rgb.data() + static_cast<std::size_t>(first) * rowBytes;
    const std::size_t n = static_cast<std::size_t>(band.height) * rowBytes;
    for (std::size_t i = 0, j = 0; j < n; i += 4, j += 3) {
      band.rgba[i] = rgb[j], band.rgba[i + 1] = rgb[j + 1], band.rgba[i + 2] = rgb[j + 2];
      band.rgba[i + 3] = 255;
    }
    RasterizeUiRows(shapes_, band, first);
    for (std::size_t i = 0, j = 0; j < n; i += 4, j += 3) {
      rgb[j] = band.rgba[i], rgb[j + 1] = band.rgba[i + 1], rgb[j + 2] = band.rgba[i + 2];
    }
  }
}

}  // namespace Quillmoor
