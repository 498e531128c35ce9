// Whole-file reads through the C library rather than iostreams: in the browser build, iostreams'
// locale machinery would cost more download than everything these reads are for.
#pragma once

#include <string>

namespace Quillmoor {

// The bytes of the file at `path` into `out`. False, with `out` empty, when the file cannot be
// opened or a read fails part way (a folder, say).
bool ReadFileBytes(const std::string& path, std::string& out);

}  // namespace Quillmoor
