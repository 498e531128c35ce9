// PNG output through stb_image_write (encoded in memory, written with checked calls), and the CPU
// copy of the background gradient.
#include "engine/render/screen_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <stb/stb_image_write.h>

#include "engine/core/byte_fill.h"

namespace Quillmoor {

namespace {

void AppendPngBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Writes all of `bytes` to `fd`; errno tells why not.
bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A device, a pipe or another file that is not a regular file is written where it is: renaming a
// picture over it would replace the node itself.
std::string WriteInPlace(const std::string& path, const std::vector<unsigned char>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Reason("cannot open " + path, errno);
  if (!WriteAll(fd, bytes)) {
    const int err = errno;
    ::close(fd);
    return Reason("cannot write " + path, err);
  }
  if (::close(fd) != 0) return Reason("cannot write " + path, errno);
  return {};
}

// A regular file (or a new one) is replaced whole: temporary file beside it, flushed, renamed.
std::string ReplaceWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
  // Same folder as the target, so the rename never crosses file systems.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Reason("cannot create " + temp, errno);
  std::string error;
  if (!WriteAll(fd, bytes)) error = Reason("cannot write " + temp, errno);
  if (error.empty() && ::fsync(fd) != 0 && errno != EINVAL) error = Reason("cannot flush " + temp, errno);
  if (::close(fd) != 0 && error.empty()) error = Reason("cannot write " + temp, errno);
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) error = Reason("cannot rename into " + path, errno);
  if (!error.empty()) ::unlink(temp.c_str());
  return error;
}

}  // namespace

CaptureResult WritePngAtomically(const ScreenPixels& pixels, const std::string& path) {
  CaptureResult r;
  r.path = path;
  r.width = pixels.width;
  r.height = pixels.height;
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 3) {
    r.error = "no frame to capture";
    return r;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  // A link is followed, so the picture lands where it points and the link stays (a link to a
  // file that does not exist yet included).
  std::string target = path;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    fs::path to = fs::read_symlink(target, ec);
    if (ec || hops == 8) {
      r.error = "cannot follow link " + path + (ec ? ": " + ec.message() : std::string(": too many links"));
      return r;
    }
    if (to.is_relative()) to = fs::path(target).parent_path() / to;
    target = to.string();
  }
  const fs::file_status status = fs::status(target, ec);
  const bool exists = fs::exists(status);
  if (exists && fs::is_directory(status)) {
    r.error = "cannot write " + path + ": it is a folder";
    return r;
  }
  if (!exists && fs::path(target).has_parent_path()) fs::create_directories(fs::path(target).parent_path(), ec);

  std::vector<unsigned char> png;
  png.reserve(static_cast<std::size_t>(pixels.width) * pixels.height);
  if (!stbi_write_png_to_func(&AppendPngBytes, &png, pixels.width, pixels.height, 3, pixels.rgb.data(),
                              pixels.width * 3)) {
    r.error = "cannot encode the picture as PNG";
    return r;
  }
  r.error = exists && !fs::is_regular_file(status) ? WriteInPlace(target, png) : ReplaceWhole(target, png);
  r.ok = r.error.empty();
  return r;
}

void FillGradient(ScreenPixels& out, int width, int height, const glm::vec4& top, const glm::vec4& bottom) {
  out.width = width;
  out.height = height;
  ResizeBytes(out.rgb, static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // Row y counted from the top; the GL pass samples pixel centres.
    const float t = height > 1 ? (static_cast<float>(height - 1 - y) + 0.5f) / static_cast<float>(height) : 0.5f;
    const glm::vec4 c = glm::mix(bottom, top, t);
    const std::uint8_t px[3] = {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b)};
    std::uint8_t* row = out.rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) std::memcpy(row + x * 3, px, 3);
  }
}

}  // namespace Quillmoor
