/*
 * Opens a file without blocking, accepts it only when it is regular, and then reads it with
 * blocking reads. Open judges the descriptor and not the path, so the file that was checked is the
 * one that Read later uses, even if the name is given to another file meanwhile.
 */
#include <sys/stat.h>

#include "platform/PosixFile.h"
#include "platform/RegularFile.h"

namespace kr {

using posix::Descriptor;

std::optional<RegularFile> RegularFile::Open(const std::string& path, Links links, FileError& error) {
  error = {};
  // A NUL cannot be part of a name; the system would stop reading there.
  if (path.empty() || path.find('\0') != std::string::npos) {
    error = {FileProblem::Missing, FileStep::Open, ENOENT};
    return std::nullopt;
  }
  // Without O_NONBLOCK, opening a named pipe waits for a writer.
  const int follow = links == Links::Refuse ? O_NOFOLLOW : 0;
  Descriptor fd(posix::OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | follow));
  if (fd.get() < 0) {
    error = posix::LastError(FileStep::Open, links);
    return std::nullopt;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) {
    error = posix::LastError(FileStep::Open);
    return std::nullopt;
  }
  // A folder can be opened with O_RDONLY, so it gets this far and is told apart here.
  if (!S_ISREG(info.st_mode)) {
    error = {S_ISDIR(info.st_mode) ? FileProblem::Folder : FileProblem::NotRegular, FileStep::Open, 0};
    return std::nullopt;
  }
  // Regular files ignore the flag, but reads need not know that.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  // From here on the RegularFile closes the descriptor; without release() both objects would close
  // it.
  RegularFile file(fd.release());
  file.stamp_ = FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                          static_cast<std::uint64_t>(info.st_size),
                          {info.st_mtim.tv_sec, info.st_mtim.tv_nsec},
                          {info.st_ctim.tv_sec, info.st_ctim.tv_nsec}};
  // The effective user counts, as it does for the system's own permission checks.
  file.ownedByUser_ = info.st_uid == ::geteuid();
  return file;
}

void RegularFile::Close() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

// May return fewer bytes than asked for; ReadAll calls again until it gets 0 or reaches its limit.
std::ptrdiff_t RegularFile::Read(char* into, std::size_t count, FileError& error) {
  error = {};
  while (true) {
    const ssize_t got = ::read(static_cast<int>(handle_), into, count);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    error = posix::LastError(FileStep::Open);
    return -1;
  }
}

}  // namespace kr
