// Path resolution for the desktop and headless builds.
#include "app/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Quillmoor {

namespace {

// Picks a directory from the override or the environment, creates it with any missing parents and
// returns its path. ResolveCacheDir and ResolveDataDir choose the candidate and hand it to
// CreateDir; on failure they fill error and return an empty string, which is how callers tell.
// DefaultContentDir stands apart: it computes a path and creates nothing.
std::string CreateDir(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories returns false for a directory that already exists, so success is judged by
  // ec and is_directory instead.
  if (ec || !std::filesystem::is_directory(dir)) {
    error = "cannot create directory " + dir.string() + ": " + ec.message();
    return {};
  }
  return dir.string();
}

}  // namespace

std::string ResolveCacheDir(const std::string& dataDirOverride, std::string& error) {
  if (!dataDirOverride.empty()) return CreateDir(std::filesystem::path(dataDirOverride) / "cache", error);
  // A variable that is set but empty counts as unset, so the search goes on to HOME.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
    return CreateDir(std::filesystem::path(xdg) / "quillmoor", error);
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return CreateDir(std::filesystem::path(home) / ".cache" / "quillmoor", error);
  }
  error = "no cache directory: set XDG_CACHE_HOME or HOME, or pass --data-dir";
  return {};
}

std::string ResolveDataDir(const std::string& override, std::string& error) {
  std::filesystem::path dir;
  if (!override.empty()) {
    dir = override;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = std::filesystem::path(xdg) / "quillmoor";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".local" / "share" / "quillmoor";
  } else {
    error = "no data directory: set XDG_DATA_HOME or HOME, or pass --data-dir";
    return {};
  }
  return CreateDir(dir, error);
}

std::string DefaultContentDir(const char* argv0) {
  std::error_code ec;
  // This link names the running binary whatever the working directory; argv0 serves when it cannot
  // be read. /opt/q/quillmoor gives /opt/q/data.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return (exe.parent_path() / "data").string();
}

}  // namespace Quillmoor
