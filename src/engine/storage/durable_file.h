// Small POSIX file helpers for the preference store: whole-file reads and crash-safe replacement.
// Failures come back as values with a one-line reason; nothing throws. Relies on <unistd.h>/<fcntl.h>.
#pragma once

#include <string>
#include <string_view>

namespace Quillmoor {

struct FileResult {
  bool ok = true;
  std::string error;  // one line naming the file, set when !ok
};

enum class FileReadStatus { Ok, Missing, Failed };

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Missing;
  std::string text;
  std::string error;  // set when Failed
};

FileReadResult ReadWholeFile(const std::string& path);

// Writes `text` to `tempPath` (in `folder`, the folder of `path`), flushes it to disk, renames it over
// `path` and flushes the folder, so a crash at any moment leaves either the old or the new file at
// `path`. Allocates nothing on success.
FileResult ReplaceFileAtomically(const std::string& path, const std::string& tempPath, const std::string& folder,
                                 std::string_view text);

bool FileExists(const std::string& path);
FileResult RenameFile(const std::string& from, const std::string& to);
void RemoveFileIfPresent(const std::string& path);

// Makes `linkPath` a second name of the file at `path` (hard link), replacing what was there.
// Fails where the file system has no hard links; callers fall back to writing a copy.
FileResult LinkFileOver(const std::string& path, const std::string& linkPath, const std::string& tempPath);

// The folder part of `path` ("." when it has none).
std::string FolderOf(const std::string& path);

}  // namespace Quillmoor
