// WebPngWriter: the share screenshot encoded by the browser (an OffscreenCanvas's convertToBlob,
// or a canvas's toBlob), which does it away from the page's main thread; the bytes then go into
// the file system by a temporary file and a rename.
#pragma once

#include <memory>

#include "engine/render/png_file_writer.h"

namespace Quillmoor {

std::unique_ptr<PngFileWriter> MakeWebPngWriter();

}  // namespace Quillmoor
