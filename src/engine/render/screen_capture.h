// Writing a captured frame: 8-bit RGB PNG written to a temporary file beside the target and
// renamed into place, so a crash never leaves a half-written picture behind. A target that exists
// and is not a regular file (a device, a pipe) is written in place, never replaced; a folder is
// refused; a link is followed.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Quillmoor {

// Pixels of a finished frame, rows top to bottom, 3 bytes a pixel.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  glm::u8vec3 At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

struct CaptureResult {
  bool ok = false;
  std::string error;  // what failed, when !ok
  std::string path;
  int width = 0;
  int height = 0;
};

// Writes `pixels` as a PNG at `path`. Every failed write (a full disk included) comes back as a
// value with the reason.
CaptureResult WritePngAtomically(const ScreenPixels& pixels, const std::string& path);

// The background gradient as the GL pass draws it: bottom colour at the lowest row, top at
// the highest, linear in between (what the null renderer captures).
void FillGradient(ScreenPixels& out, int width, int height, const glm::vec4& top, const glm::vec4& bottom);

// Converts a linear 0..1 colour channel to a byte the way the GL pass rounds it.
inline std::uint8_t ColorByte(float v) {
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace Quillmoor
