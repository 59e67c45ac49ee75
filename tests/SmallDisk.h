// A real full disk for the tests: a small tmpfs mounted over a folder of the
// test's own (only the superuser may mount one, as CI runs the tests; where
// it cannot be done, Why() says why and the test skips with it), filled with
// a file until no byte more fits, and emptied again. POSIX (Linux) only.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kr::test {

class SmallDisk {
 public:
  // Mounts `bytes` of tmpfs over `folder` (made when missing), owner-only.
  SmallDisk(std::string folder, std::size_t bytes) : folder_(std::move(folder)) {
    ::mkdir(folder_.c_str(), 0700);
    if (::geteuid() != 0) {
      why_ = "a full disk needs a small tmpfs, which only the superuser may mount (CI runs the tests so)";
      return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_ = std::string("tmpfs could not be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Folder() const { return folder_; }

  // Fills the disk until not one byte more fits, but for `spare` bytes.
  bool Fill(std::size_t spare = 0) {
    const std::string path = folder_ + "/.filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    char block[4096] = {};
    std::size_t size = sizeof block;
    while (size > 0) {
      const ssize_t written = ::write(fd, block, size);
      if (written < 0 && errno == ENOSPC) {
        size /= 2;  // the last blocks one by one, down to the last byte
        continue;
      }
      if (written <= 0) break;
    }
    ::fsync(fd);
    if (spare > 0) {
      struct stat info;
      if (::fstat(fd, &info) == 0) static_cast<void>(!::ftruncate(fd, info.st_size - static_cast<off_t>(spare)));
    }
    return ::close(fd) == 0;
  }
  // Makes room again.
  void Free() { ::unlink((folder_ + "/.filler").c_str()); }

 private:
  std::string folder_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace kr::test
