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
// Made in a quiet moment after the start: a worker that encodes the share picture (drawing and
// encoding it here held the page for 100-250 ms at a phone's pace). Made from a blob, so an
// offline start has it too; until it answers, pictures are encoded on this thread. The page makes
// the browser's first canvas copy while the code downloads (shell.html).
EM_JS(void, qm_png_warm_up, (), {
  if (Module.qmPngEncoder !== undefined) return;
  Module.qmPngEncoder = null;
  const later = typeof requestIdleCallback !== "undefined" ? (f) => requestIdleCallback(f, { timeout: 3000 })
                                                           : (f) => setTimeout(f, 1000);
  later(() => {
    try {
      const source = `postMessage({ ready: typeof OffscreenCanvas !== "undefined" });
        onmessage = async (e) => {
          const m = e.data;
          try {
            const canvas = new OffscreenCanvas(m.bitmap.width, m.bitmap.height);
            canvas.getContext("2d", { alpha: false }).drawImage(m.bitmap, 0, 0);
            m.bitmap.close();
            const bytes = await (await canvas.convertToBlob({ type: "image/png" })).arrayBuffer();
            postMessage({ id: m.id, bytes: bytes }, [bytes]);
          } catch (err) {
            postMessage({ id: m.id, error: String((err && err.message) || err) });
          }
        };`;
      const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
      const worker = new Worker(url);
      URL.revokeObjectURL(url);
      const waiting = new Map();
      let next = 0;
      const encode = (bitmap) => new Promise((resolve, reject) => {
        const id = ++next;
        waiting.set(id, { resolve: resolve, reject: reject });
        worker.postMessage({ "id": id, "bitmap": bitmap }, [bitmap]);
      });
      worker.onmessage = (e) => {
        const m = e.data;
        if (m["ready"] !== undefined) {
          if (m["ready"]) Module.qmPngEncoder = encode;
          return;
        }
        const w = waiting.get(m["id"]);
        if (!w) return;
        waiting.delete(m["id"]);
        if (m["error"] !== undefined) w.reject(new Error(m["error"]));
        else w.resolve(m["bytes"]);
      };
      worker.onerror = (e) => {
        e.preventDefault();
        Module.qmPngEncoder = null;
        for (const w of waiting.values()) w.reject(new Error("the encoder stopped: " + e.message));
        waiting.clear();
      };
    } catch (e) {
      Module.qmPngEncoder = null;
    }
  });
});
// The game's rectangle of the canvas, copied by the browser at the end of the frame that asked
// (the drawing buffer still holds it), then encoded by the worker above.
EM_JS(int, qm_png_capture, (int x, int yFromTop, int width, int height, const char* pathPtr, int id), {
  if (typeof createImageBitmap === "undefined" || typeof OffscreenCanvas === "undefined" || !Module.canvas) return 0;
  const path = UTF8ToString(pathPtr);
  const done = (ok, why) => {
    const text = why || "", n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    _qm_web_png_written(id, ok ? 1 : 0, p);
  };
  const encodeHere = (bitmap) => {
    const canvas = new OffscreenCanvas(width, height);
    canvas.getContext("2d", { alpha: false }).drawImage(bitmap, 0, 0);
    bitmap.close();
    return canvas.convertToBlob({ type: "image/png" }).then((b) => b.arrayBuffer());
  };
  createImageBitmap(Module.canvas, x, yFromTop, width, height)
    .then((bitmap) => (Module.qmPngEncoder ? Module.qmPngEncoder(bitmap) : encodeHere(bitmap)))
    .then((bytes) => {
      const temp = path + ".tmp";
      FS.writeFile(temp, new Uint8Array(bytes));
      FS.rename(temp, path);
      done(true);
    })
    .catch((e) => done(false, "cannot capture the screen: " + e.message));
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
    qm_png_warm_up();
    if (!qm_png_capture(r.x, target.framebufferHeight - (r.y + r.w), r.z, r.w, path.c_str(), p.id)) return false;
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

void WarmUpWebScreenCapture() { qm_png_warm_up(); }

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
