// POSIX implementation of the durable file helpers: write+fsync, rename, folder fsync.
// Emscripten provides the same calls over its virtual file system, so this also builds for the browser.
#include "engine/storage/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Quillmoor {
namespace {

// Wraps POSIX file calls so that a failure returns as text built from errno. Replacement goes
// through a temporary file that is written, flushed and closed before it is renamed over the
// target, and the folder is flushed last. Error paths copy errno before cleanup, since close and
// unlink can overwrite it.
FileResult Failure(const char* what, const std::string& path, int err) {
  FileResult result;
  result.ok = false;
  result.error = std::string(what) + " " + path + ": " + std::strerror(err);
  return result;
}

// write may accept only part of the text, so the loop advances by what was taken: 10 bytes with 6
// accepted leaves 4 for the next call. A signal before any byte is written just repeats the call.
bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename is only durable once its folder is flushed. Some file systems refuse to sync a folder
// (EINVAL and friends); the new file is in place then, so only a real I/O error counts as failure.
FileResult SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
  // A folder that cannot be opened counts as success, like one that refuses to sync.
  if (fd < 0) return {};
  FileResult result;
  if (::fsync(fd) != 0 && errno == EIO) result = Failure("cannot flush folder", folder, errno);
  ::close(fd);
  return result;
}

}  // namespace

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

FileReadResult ReadWholeFile(const std::string& path) {
  FileReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // The result starts as Missing, so only an absent file keeps that status; a permission error,
    // for example, becomes Failed.
    if (errno == ENOENT) return result;
    result.status = FileReadStatus::Failed;
    result.error = std::string("cannot read: ") + std::strerror(errno);
    return result;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = FileReadStatus::Failed;
      result.error = std::string("cannot read: ") + std::strerror(errno);
      // Drops the part already read, so a failed read never passes for a short file.
      result.text.clear();
      ::close(fd);
      return result;
    }
    result.text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.status = FileReadStatus::Ok;
  return result;
}

FileResult ReplaceFileAtomically(const std::string& path, const std::string& tempPath, const std::string& folder,
                                 std::string_view text) {
  const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Failure("cannot create", tempPath, errno);
  if (!WriteAll(fd, text)) {
    const int err = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    return Failure("cannot write", tempPath, err);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name
  // pointing at incomplete contents.
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    return Failure("cannot flush", tempPath, err);
  }
  // close can still report a write error, so it is checked while the old file is untouched.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return Failure("cannot close", tempPath, err);
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return Failure("cannot rename onto", path, err);
  }
  // The new file is already at path here, so a failure from this call does not mean the old
  // contents remain.
  return SyncFolder(folder);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

FileResult RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Failure("cannot rename", from, errno);
  return {};
}

void RemoveFileIfPresent(const std::string& path) { ::unlink(path.c_str()); }

// link refuses an existing name, so a leftover temporary is removed first and the rename does the
// replacing. A later ReplaceFileAtomically on path puts a different file there, leaving the
// contents under linkPath as they were.
FileResult LinkFileOver(const std::string& path, const std::string& linkPath, const std::string& tempPath) {
  ::unlink(tempPath.c_str());
  if (::link(path.c_str(), tempPath.c_str()) != 0) return Failure("cannot link", path, errno);
  if (::rename(tempPath.c_str(), linkPath.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return Failure("cannot rename onto", linkPath, err);
  }
  return {};
}

}  // namespace Quillmoor
