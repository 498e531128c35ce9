// WebPngWriter: the share screenshot encoded by the browser (an OffscreenCanvas's convertToBlob,
// or a canvas's toBlob). The screen's own pixels are read a slice a frame and encoded in a worker
// of the page's, so no frame waits for them; the bytes then go into the file system by a temporary
// file and a rename.
#pragma once

#include <memory>

#include "engine/render/png_file_writer.h"

namespace Quillmoor {

std::unique_ptr<PngFileWriter> MakeWebPngWriter();
// Once the first scene is drawn: makes the encoding worker in an idle moment, rather than in the
// frame of a level's end.
void WarmUpWebScreenCapture();

}  // namespace Quillmoor
