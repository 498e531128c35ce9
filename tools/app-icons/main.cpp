// quillmoor-app-icons OUT_DIR: writes the browser build's icons: icon-192.png, icon-512.png,
// icon-maskable-512.png (for launchers that cut their own shape) and apple-touch-icon.png (180,
// opaque: that home screen fills clear pixels with black).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stb/stb_image_write.h>

#include "app_icon.h"

namespace {

// An opaque icon is written without its alpha channel: a quarter fewer bytes for the PNG to hold.
std::vector<std::uint8_t> OpaquePixels(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i + 3] != 255) return {};
    rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  }
  return rgb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillmoor-app-icons OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "quillmoor-app-icons: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  struct Icon {
    const char* file;
    int size;
    bool maskable;
  };
  // The icons are flat colour with soft edges: rows left unfiltered compress a fifth smaller than
  // with stb's per-row choice (scripts/build-web deflates them again at level 9).
  stbi_write_force_png_filter = 0;
  for (const Icon& icon : {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
                           Icon{"icon-maskable-512.png", 512, true}, Icon{"apple-touch-icon.png", 180, true}}) {
    const Quillmoor::AppIconImage image = Quillmoor::PaintAppIcon(icon.size, icon.maskable);
    const std::string path = (out / icon.file).string();
    const std::vector<std::uint8_t> rgb = OpaquePixels(image.rgba);
    const int channels = rgb.empty() ? 4 : 3;
    const std::uint8_t* pixels = rgb.empty() ? image.rgba.data() : rgb.data();
    if (!stbi_write_png(path.c_str(), image.size, image.size, channels, pixels, image.size * channels)) {
      std::fprintf(stderr, "quillmoor-app-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
