// The Windows side of the process lock: LockFileEx() on an open handle.
#include <windows.h>

#include "ui/platform/ProcessLock.h"

namespace kr::ui {

bool ProcessLock::tryLock() {
  if (isLocked()) return true;
  const std::wstring name = path_.toStdWString();
  HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at{};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    ::CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

void ProcessLock::unlock(bool removeFile) {
  if (!isLocked()) return;
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED at{};
  ::UnlockFileEx(file, 0, 1, 0, &at);
  ::CloseHandle(file);
  handle_ = kNone;
  // Another process may have the file open meanwhile; then it stays.
  if (removeFile) ::DeleteFileW(path_.toStdWString().c_str());
}

}  // namespace kr::ui
