// Atlas copies and the software fallback for captures.
#include "engine/ui/render_bridge/ui_render_bridge.h"

#include <cstring>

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
        std::memcpy(t.mutablePixels().data(), a.pixels, bytes);
        t.MarkChanged();
      } else {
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
  UiImage img;
  img.width = pixels.width;
  img.height = pixels.height;
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  for (std::size_t i = 0, j = 0; j < pixels.rgb.size(); i += 4, j += 3) {
    img.rgba[i] = pixels.rgb[j], img.rgba[i + 1] = pixels.rgb[j + 1], img.rgba[i + 2] = pixels.rgb[j + 2];
    img.rgba[i + 3] = 255;
  }
  RasterizeUi(shapes_, img);
  for (std::size_t i = 0, j = 0; j < pixels.rgb.size(); i += 4, j += 3) {
    pixels.rgb[j] = img.rgba[i], pixels.rgb[j + 1] = img.rgba[i + 1], pixels.rgb[j + 2] = img.rgba[i + 2];
  }
}

}  // namespace Quillmoor
