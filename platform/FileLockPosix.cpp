/*
 * Holds a lock file by keeping a descriptor with an exclusive flock on it open.
 */
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/FileLock.h"
#include "platform/PosixFile.h"

namespace kr {

std::optional<FileLock> FileLock::Take(const std::string& path, Wait wait, FileError& error) {
  error = {};
  posix::Descriptor fd(posix::OpenFile(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600));
  if (fd.get() < 0) {
    // With Links::Refuse the ELOOP that O_NOFOLLOW gives for a symbolic link is reported as Link,
    // not LinkLoop.
    error = posix::LastError(FileStep::Open, Links::Refuse);
    return std::nullopt;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = {FileProblem::NotRegular, FileStep::Open, 0};
    return std::nullopt;
  }
  const int operation = LOCK_EX | (wait == Wait::No ? LOCK_NB : 0);
  // Under Wait::No a lock held elsewhere fails with EWOULDBLOCK, which LastError reports as InUse.
  while (::flock(fd.get(), operation) != 0) {
    if (errno == EINTR) continue;
    error = posix::LastError(FileStep::Open);
    return std::nullopt;
  }
  return FileLock(path, fd.release());
}

void FileLock::Release(bool removeFile) {
  if (!Held()) return;
  // The name goes while the lock is still held; the close then drops it.
  if (removeFile) ::unlink(path_.c_str());
  ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

}  // namespace kr
