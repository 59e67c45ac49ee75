// A lock on a file that the system itself lets go of when the process that
// holds it ends, however it ends (a crash or a kill included): flock() on an
// open file on POSIX, LockFileEx() on Windows. Two locks on the same file
// exclude each other even within one process. Lock files are Kanaroll's own:
// a symbolic link in a lock file's place is never followed (nothing is
// created or opened where it leads). (FileLockPosix.cpp or FileLockWin.cpp,
// chosen by the build.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileError.h"

namespace kr {

class FileLock {
 public:
  enum class Wait { No, Yes };

  // Opens the lock file (made owner-only when missing) and locks it. With
  // Wait::No a lock that another holds fails at once (InUse); Wait::Yes waits
  // until the other lets go.
  static std::optional<FileLock> Take(const std::string& path, Wait wait, FileError& error);
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return handle_ != kNone; }
  // Lets go; `removeFile` deletes the lock file first (while still held, so
  // that no one takes a lock on a file that is about to go).
  void Release(bool removeFile = false);

  const std::string& Path() const { return path_; }

 private:
  static constexpr std::intptr_t kNone = -1;
  FileLock(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}
  std::string path_;
  std::intptr_t handle_ = kNone;  // a file descriptor or a HANDLE
};

}  // namespace kr
