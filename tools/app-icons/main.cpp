// quillmoor-app-icons OUT_DIR: writes the browser build's icons: icon-192.png, icon-512.png,
// icon-maskable-512.png (for launchers that cut their own shape) and apple-touch-icon.png (180,
// opaque: that home screen fills clear pixels with black).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <stb/stb_image_write.h>

#include "app_icon.h"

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
  for (const Icon& icon : {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
                           Icon{"icon-maskable-512.png", 512, true}, Icon{"apple-touch-icon.png", 180, true}}) {
    const Quillmoor::AppIconImage image = Quillmoor::PaintAppIcon(icon.size, icon.maskable);
    const std::string path = (out / icon.file).string();
    if (!stbi_write_png(path.c_str(), image.size, image.size, 4, image.rgba.data(), image.size * 4)) {
      std::fprintf(stderr, "quillmoor-app-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
