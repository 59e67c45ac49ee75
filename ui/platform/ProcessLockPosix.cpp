// The POSIX side of the process lock: flock() on an open descriptor.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

#include "ui/platform/ProcessLock.h"

namespace kr::ui {

bool ProcessLock::tryLock() {
  if (isLocked()) return true;
  const QByteArray name = QFile::encodeName(path_);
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

}  // namespace kr::ui
