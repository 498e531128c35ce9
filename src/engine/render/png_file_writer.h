// PngFileWriter: encodes a captured frame as PNG and writes it off the frame, so a screenshot for
// sharing costs the frame only its pixel read. The desktop's writer is a worker thread
// (ThreadedPngWriter); the browser's encodes in the browser (platform/web).
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_backend.h"
#include "engine/render/screen_capture.h"

namespace Quillmoor {

class PngFileWriter {
 public:
  virtual ~PngFileWriter() = default;
  // Starts writing `pixels` to `path` (temporary file, then rename: the file is never seen half
  // written). Takes the pixels' buffer; `pixels` may come back holding an older, reusable one.
  // A write asked for while one is running replaces the waiting one, never the running one.
  virtual void Write(ScreenPixels& pixels, const std::string& path) = 0;
  // Where the writer can take the finished frame from the screen itself, without reading its
  // pixels back here (a browser copies its canvas on the GPU): starts writing the game's part of
  // `target` (screenRect, GL's bottom-left origin) to `path` and returns true. Else false, and the
  // caller reads the pixels and calls Write.
  virtual bool WriteScreen(const RenderTarget& /*target*/, const std::string& /*path*/) { return false; }
  // One finished write since the last call, if any; main thread, never waits.
  virtual bool TakeFinished(CaptureResult& out) = 0;
};

// A worker thread that encodes with stb_image_write; the destructor finishes what was asked for.
std::unique_ptr<PngFileWriter> MakeThreadedPngWriter();

}  // namespace Quillmoor
