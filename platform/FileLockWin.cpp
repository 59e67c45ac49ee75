/*
 * Locks the first byte of a lock file with LockFileEx and keeps the open handle as the sign of
 * ownership. Release has to unlock the same byte range before it closes the handle.
 */
#include "platform/FileLock.h"
#include "platform/FilesWin.h"

namespace kr {

std::optional<FileLock> FileLock::Take(const std::string& path, Wait wait, FileError& error) {
  error = {};
  const std::wstring wide = win::Wide(path);
  const DWORD attributes = win::Attributes(wide);
  // The attributes are those of the link itself, so a link is refused before the open could create
  // or lock anything.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    error = {FileProblem::Link, FileStep::Open, 0};
    return std::nullopt;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = {FileProblem::Folder, FileStep::Open, 0};
    return std::nullopt;
  }
  win::Handle file(::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    error = win::LastError(FileStep::Open);
    return std::nullopt;
  }
  // Zeroed, it sets the range to start at offset 0. One byte may be locked even in an empty file.
  OVERLAPPED at{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait == Wait::No ? LOCKFILE_FAIL_IMMEDIATELY : 0);
  if (!::LockFileEx(file.get(), flags, 0, 1, 0, &at)) {
    error = win::LastError(FileStep::Open);
    // ErrorOf turns ERROR_LOCK_VIOLATION into InUse but leaves ERROR_IO_PENDING as Other, so that
    // one is mapped here.
    if (error.problem == FileProblem::Other && ::GetLastError() == ERROR_IO_PENDING)
      error.problem = FileProblem::InUse;
    return std::nullopt;
  }
  return FileLock(path, reinterpret_cast<std::intptr_t>(file.release()));
}

void FileLock::Release(bool removeFile) {
  if (!Held()) return;
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED at{};
  ::UnlockFileEx(file, 0, 1, 0, &at);
  ::CloseHandle(file);
  handle_ = kNone;
  // Another process may have the file open meanwhile; then it stays.
  if (removeFile) ::DeleteFileW(win::Wide(path_).c_str());
}

}  // namespace kr
