// The game's app icon: a ball over a turning tower of rings against the sky, painted from shapes
// with IconCanvas. `maskable` keeps the picture inside the middle 80% (the part every launcher's
// mask leaves) and fills the whole square; otherwise the square has rounded, clear corners.
#pragma once

#include <cstdint>
#include <vector>

namespace Quillmoor {

struct AppIconImage {
  int size = 0;
  std::vector<std::uint8_t> rgba;  // size*size*4, rows top to bottom, straight alpha
};

AppIconImage PaintAppIcon(int size, bool maskable);

}  // namespace Quillmoor
