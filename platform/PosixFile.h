// Small helpers of the POSIX side of platform/ (RegularFilePosix.cpp,
// AtomicFilePosix.cpp, FileLockPosix.cpp, FoldersPosix.cpp), for them alone.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileError.h"

namespace kr::posix {

// A file descriptor, closed at the end of its scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reported an error (a late write error).
  bool Close() {
    const bool ok = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// open() again after a signal interrupted it.
inline int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The problem an errno names, at `step`. ELOOP means a link where links are
// refused (O_NOFOLLOW) or a circle of links otherwise.
inline FileError ErrorOf(int number, FileStep step, Links links = Links::Follow) {
  FileProblem problem = FileProblem::Other;
  switch (number) {
    case ENOENT:
    case ENOTDIR:
      problem = FileProblem::Missing;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      problem = FileProblem::NoPermission;
      break;
    case ENOSPC:
    case EDQUOT:
      problem = FileProblem::DiskFull;
      break;
    case EISDIR:
      problem = FileProblem::Folder;
      break;
    case ENXIO:
    case ENODEV:
      problem = FileProblem::NotRegular;
      break;
    case ELOOP:
      problem = links == Links::Refuse ? FileProblem::Link : FileProblem::LinkLoop;
      break;
    case ETXTBSY:
    case EWOULDBLOCK:
      problem = FileProblem::InUse;
      break;
    default:
      break;
  }
  return FileError{problem, step, number};
}

inline FileError LastError(FileStep step, Links links = Links::Follow) { return ErrorOf(errno, step, links); }

// The folder part of a path: "." for a bare name, "/" for a name in the root.
inline std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename or creation in the folder durable (errors ignored: the file
// itself is already on disk).
inline void SyncFolder(const std::string& folder) {
  const Descriptor fd(OpenFile(folder, O_RDONLY | O_DIRECTORY));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace kr::posix
