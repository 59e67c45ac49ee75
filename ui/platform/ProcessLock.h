// A lock on a file that the operating system itself releases when the process
// that holds it ends, however it ends (a crash or a kill included): an open
// file with flock() on Linux, with LockFileEx() on Windows. Two locks on the
// same file exclude each other even within one process.
#pragma once

#include <QString>
#include <cstdint>

namespace kr::ui {

class ProcessLock {
 public:
  explicit ProcessLock(QString path);
  ~ProcessLock();  // unlock(), keeping the file
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  // Creates the file when missing (owner-only) and takes the lock without
  // waiting. False when another lock holds it or the file cannot be opened.
  bool tryLock();
  bool isLocked() const { return handle_ != kNone; }
  // Releases the lock; `removeFile` deletes the lock file first, so that a
  // window that ends cleanly leaves nothing behind.
  void unlock(bool removeFile = false);

  const QString& path() const { return path_; }

 private:
  static constexpr std::intptr_t kNone = -1;
  QString path_;
  std::intptr_t handle_ = kNone;  // file descriptor or HANDLE
};

}  // namespace kr::ui
