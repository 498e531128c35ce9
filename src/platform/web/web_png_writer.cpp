// The pixels go over as RGBA (what ImageData takes); results come back through
// qm_web_png_written into a queue the renderer reads each frame.
#include "platform/web/web_png_writer.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/byte_fill.h"

namespace Quillmoor {
namespace {

struct Pending {
  int id = 0;
  CaptureResult result;
};

std::deque<Pending>& Writes() {
  static std::deque<Pending> writes;
  return writes;
}

// clang-format off
EM_JS(void, qm_png_write, (const std::uint8_t* rgba, int width, int height, const char* pathPtr, int id), {
  const path = UTF8ToString(pathPtr);
  const done = (ok, why) => {
    const text = why || "", n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    _qm_web_png_written(id, ok ? 1 : 0, p);
  };
  try {
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    let blob;
    if (typeof OffscreenCanvas !== "undefined") {
      const canvas = new OffscreenCanvas(width, height);
      canvas.getContext("2d").putImageData(image, 0, 0);
      blob = canvas.convertToBlob({ type: "image/png" });
    } else {
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      canvas.getContext("2d").putImageData(image, 0, 0);
      blob = new Promise((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error("no PNG"))), "image/png"));
    }
    blob.then((b) => b.arrayBuffer()).then((bytes) => {
      const temp = path + ".tmp";
      FS.writeFile(temp, new Uint8Array(bytes));
      FS.rename(temp, path);
      done(true);
    }).catch((e) => done(false, "cannot write " + path + ": " + e.message));
  } catch (e) {
    done(false, "cannot encode the screenshot: " + e.message);
  }
});
// The game's rectangle of the canvas, read into a pixel buffer before this frame is shown (the
// drawing buffer still holds it) and taken from there once the GPU has written it: a copy of the
// canvas itself (createImageBitmap) waits for the GPU to finish the frame, 40-100 ms at a phone's
// pace. Encoded away from the page's thread. Without WebGL2's fences, the canvas copy.
EM_JS(int, qm_png_capture, (int x, int yFromBottom, int yFromTop, int width, int height, const char* pathPtr, int id), {
  if (typeof createImageBitmap === "undefined" || typeof OffscreenCanvas === "undefined" || !Module.canvas) return 0;
  const path = UTF8ToString(pathPtr);
  const done = (ok, why) => {
    const text = why || "", n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    _qm_web_png_written(id, ok ? 1 : 0, p);
  };
  const encode = (bitmap) => {
    const canvas = new OffscreenCanvas(width, height);
    canvas.getContext("2d", { alpha: false }).drawImage(bitmap, 0, 0);
    bitmap.close();
    return canvas.convertToBlob({ type: "image/png" });
  };
  const write = (shot) => shot.then(encode).then((b) => b.arrayBuffer()).then((bytes) => {
    const temp = path + ".tmp";
    FS.writeFile(temp, new Uint8Array(bytes));
    FS.rename(temp, path);
    done(true);
  }).catch((e) => done(false, "cannot capture the screen: " + e.message));
  const gl = typeof GLctx !== "undefined" ? GLctx : null;
  if (!gl || !gl.fenceSync) {
    write(createImageBitmap(Module.canvas, x, yFromTop, width, height));
    return 1;
  }
  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
  gl.bufferData(gl.PIXEL_PACK_BUFFER, width * height * 4, gl.STREAM_READ);
  gl.readPixels(x, yFromBottom, width, height, gl.RGBA, gl.UNSIGNED_BYTE, 0);
  gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
  const fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
  gl.flush();
  write(new Promise((resolve, reject) => {
    const poll = () => {
      const status = gl.isContextLost() ? gl.WAIT_FAILED : gl.clientWaitSync(fence, 0, 0);
      if (status === gl.TIMEOUT_EXPIRED) {
        setTimeout(poll, 4);
        return;
      }
      gl.deleteSync(fence);
      if (status === gl.WAIT_FAILED) {
        gl.deleteBuffer(buffer);
        reject(new Error("the GPU did not finish the frame"));
        return;
      }
      const pixels = new Uint8ClampedArray(width * height * 4);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
      gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 0, pixels);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
      gl.deleteBuffer(buffer);
      // GL's rows run bottom to top.
      resolve(createImageBitmap(new ImageData(pixels, width, height), { imageOrientation: "flipY" }));
    };
    setTimeout(poll, 0);
  }));
  return 1;
});
// clang-format on

class WebPngWriter final : public PngFileWriter {
 public:
  void Write(ScreenPixels& pixels, const std::string& path) override {
    const std::size_t n = static_cast<std::size_t>(pixels.width) * pixels.height;
    ResizeBytes(rgba_, n * 4);
    for (std::size_t i = 0; i < n; ++i) {
      rgba_[i * 4] = pixels.rgb[i * 3];
      rgba_[i * 4 + 1] = pixels.rgb[i * 3 + 1];
      rgba_[i * 4 + 2] = pixels.rgb[i * 3 + 2];
      rgba_[i * 4 + 3] = 255;
    }
    Pending p;
    p.id = ++lastId_;
    p.result.path = path;
    p.result.width = pixels.width;
    p.result.height = pixels.height;
    Writes().push_back(std::move(p));
    // The browser copies the pixels before this returns, so the buffer is free again at once.
    qm_png_write(rgba_.data(), pixels.width, pixels.height, path.c_str(), lastId_);
  }

  bool WriteScreen(const RenderTarget& target, const std::string& path) override {
    const glm::ivec4 r = target.screenRect;
    if (target.framebuffer != 0 || r.z <= 0 || r.w <= 0) return false;
    Pending p;
    p.id = ++lastId_;
    p.result.path = path;
    p.result.width = r.z;
    p.result.height = r.w;
    if (!qm_png_capture(r.x, r.y, target.framebufferHeight - (r.y + r.w), r.z, r.w, path.c_str(), p.id)) return false;
    Writes().push_back(std::move(p));
    return true;
  }

  bool TakeFinished(CaptureResult& out) override {
    std::deque<Pending>& writes = Writes();
    // Results arrive in order of the writes: the browser's blobs resolve in order.
    if (writes.empty() || writes.front().id > 0) return false;
    out = std::move(writes.front().result);
    writes.pop_front();
    return true;
  }

 private:
  std::vector<std::uint8_t> rgba_;
  int lastId_ = 0;
};

}  // namespace

std::unique_ptr<PngFileWriter> MakeWebPngWriter() { return std::make_unique<WebPngWriter>(); }

}  // namespace Quillmoor

// A finished write: its entry is marked done (id 0) with the outcome.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_png_written(int id, int ok, char* why) {
  for (Quillmoor::Pending& p : Quillmoor::Writes()) {
    if (p.id != id) continue;
    p.id = 0;
    p.result.ok = ok != 0;
    if (!p.result.ok) p.result.error = why;
    break;
  }
  std::free(why);
}
