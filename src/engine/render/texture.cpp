// Texture pixel storage.
#include "engine/render/texture.h"

#include <cassert>

namespace Quillmoor {

Texture::Texture(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels) {
  SetPixels(width, height, format, std::move(pixels));
}

void Texture::SetPixels(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels) {
  width_ = width;
  height_ = height;
  format_ = format;
  assert(pixels.size() == static_cast<std::size_t>(width) * height * bytesPerPixel());
  pixels_ = std::move(pixels);
  MarkChanged();
}

}  // namespace Quillmoor
