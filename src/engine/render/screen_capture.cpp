// PNG output through stb_image_write, and the CPU copy of the background gradient.
#include "engine/render/screen_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include <stb/stb_image_write.h>

namespace Quillmoor {

// Saves an in-memory frame as a PNG whose final name appears only after encoding has succeeded,
// and can fill the same pixel record with a vertical gradient. Writing goes check, folder,
// temporary file, rename; a failure at the check, write or rename returns early with a reason in
// the result, and ok is set only at the end.
CaptureResult WritePngAtomically(const ScreenPixels& pixels, const std::string& path) {
  CaptureResult r;
  r.path = path;
  r.width = pixels.width;
  r.height = pixels.height;
  // The encoder reads width * 3 bytes for each row, so the buffer must match exactly: a 2x2 frame
  // needs 12 bytes. The cast widens the product before it can overflow int.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 3) {
    r.error = "no frame to capture";
    return r;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Same folder as the target, so the rename never crosses file systems.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  if (!stbi_write_png(temp.c_str(), pixels.width, pixels.height, 3, pixels.rgb.data(), pixels.width * 3)) {
    // Saved first because the removal below may change errno.
    const int err = errno;
    fs::remove(temp, ec);
    r.error = "cannot write " + temp + (err ? std::string(": ") + std::strerror(err) : std::string());
    return r;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    r.error = "cannot rename into " + path + ": " + ec.message();
    return r;
  }
  r.ok = true;
  return r;
}

void FillGradient(ScreenPixels& out, int width, int height, const glm::vec4& top, const glm::vec4& bottom) {
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // Row y counted from the top; the GL pass samples pixel centres.
    const float t = height > 1 ? (static_cast<float>(height - 1 - y) + 0.5f) / static_cast<float>(height) : 0.5f;
    // With height 4, the top row gets t = 3.5/4 = 0.875 and the bottom row 0.125, so neither edge
    // is the pure colour.
    const glm::vec4 c = glm::mix(bottom, top, t);
    const std::uint8_t px[3] = {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b)};
    std::uint8_t* row = out.rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) std::memcpy(row + x * 3, px, 3);
  }
}

}  // namespace Quillmoor
