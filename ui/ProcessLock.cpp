/*
 * Holds an exclusive lock on a file for as long as the object keeps that file open, through
 * LockFileEx on Windows and flock elsewhere. Both versions store the open file in handle_ only
 * once the lock is taken, and unlock sets it back to kNone.
 */
#include "ui/ProcessLock.h"

#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kr::ui {

ProcessLock::ProcessLock(QString path) : path_(std::move(path)) {}

ProcessLock::~ProcessLock() { unlock(); }

#ifdef _WIN32

bool ProcessLock::tryLock() {
  if (isLocked()) return true;
  const std::wstring name = path_.toStdWString();
  HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at{};
  // Locks the single byte at offset 0, which works even while the file is empty, and fails at once
  // instead of waiting for another holder.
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

#else

bool ProcessLock::tryLock() {
  if (isLocked()) return true;
  const QByteArray name = QFile::encodeName(path_);
  // A flock lasts while any copy of the descriptor is open; O_CLOEXEC keeps a program started from
  // here from holding it on.
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

void ProcessLock::unlock(bool removeFile) {
  if (!isLocked()) return;
  // Removed while still held, so that no one takes a lock on a file that is
  // about to go.
  if (removeFile) ::unlink(QFile::encodeName(path_).constData());
  ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

#endif

}  // namespace kr::ui
