// A lock on a file that the operating system itself releases when the process
// that holds it ends, however it ends (a crash or a kill included): the file
// lock of platform/FileLock.h, for paths as Qt names them. Two locks on the
// same file exclude each other even within one process. A symbolic link in
// the lock file's place is never followed.
#pragma once

#include <QString>
#include <optional>

#include "platform/FileError.h"
#include "platform/FileLock.h"

namespace kr::ui {

class ProcessLock {
 public:
  explicit ProcessLock(QString path);
  ~ProcessLock();  // unlock(), keeping the file
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  // Creates the file when missing (owner-only) and takes the lock without
  // waiting. False when another lock holds it or the file cannot be opened
  // (error() says which).
  bool tryLock();
  bool isLocked() const { return lock_.has_value(); }
  // Releases the lock; `removeFile` deletes the lock file first, so that a
  // window that ends cleanly leaves nothing behind.
  void unlock(bool removeFile = false);

  const QString& path() const { return path_; }
  const FileError& error() const { return error_; }

 private:
  QString path_;
  std::optional<FileLock> lock_;
  FileError error_;
};

}  // namespace kr::ui
