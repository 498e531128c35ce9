/*
 * Gathers a file's bytes in 16 KB pieces into the caller's string.
 */
#include "engine/core/file_read.h"

#include <cstdio>

namespace Quillmoor {

bool ReadFileBytes(const std::string& path, std::string& out) {
  out.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[16384];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
  // fread returns 0 both at the end and on an error; ferror tells which.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) out.clear();
  return !failed;
}

}  // namespace Quillmoor
