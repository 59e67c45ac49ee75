// The POSIX side of the file access: a path is the file name's bytes,
// whatever they are, reached with the system's own calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <random>

#include "files/ResultFormat.h"
#include "platform/PosixFile.h"
#include "ui/platform/SystemDocumentFiles.h"
#include "ui/platform/SystemDocumentFilesShared.h"

namespace kr::ui {

using detail::kPieceSize;
using detail::ThrowWithPath;

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string FromQtPath(const QString& path) { return path.toStdString(); }

std::string WorkingFolder() {
  // The folder's exact bytes, whatever they are; empty when it is gone.
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return {};
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

namespace {

using posix::Descriptor;
using posix::FolderOf;
using posix::SyncFolder;

int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A NUL cannot be part of a name; the system would stop reading there.
bool UsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

// The file a path finally names, following symbolic links, so that a
// symlinked document stays a link and its target is replaced. The target of
// a dangling link is the file to create. Nullopt for a loop of links.
std::optional<std::string> FinalTarget(std::string path) {
  for (int links = 0; links < 40; ++links) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(std::max<std::size_t>(static_cast<std::size_t>(info.st_size), 256) + 1, '\0');
    while (true) {
      const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
      if (size < 0) return std::nullopt;
      if (static_cast<std::size_t>(size) < target.size()) {
        target.resize(static_cast<std::size_t>(size));
        break;
      }
      target.resize(target.size() * 2);
    }
    path = !target.empty() && target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  return std::nullopt;
}

// A temporary file beside the target, removed again unless it was renamed
// over the target.
class TemporaryFile {
 public:
  // Creates "<name>.tmp-XXXXXX" in the target's folder; new files get the
  // usual mode (0666 less the umask).
  explicit TemporaryFile(const std::string& target) {
    static std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Room for the suffix within the longest name a folder takes.
    const std::string name = target.substr(target.rfind('/') + 1).substr(0, 240);
    const std::string folder = FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = folder + "/" + name + ".tmp-";
      for (int i = 0; i < 6; ++i) path += kLetters[random() % (sizeof kLetters - 1)];
      const int fd = OpenFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
      if (fd >= 0) {
        fd_.emplace(fd);
        path_ = std::move(path);
        return;
      }
      if (errno != EEXIST) return;
    }
  }
  ~TemporaryFile() {
    if (!path_.empty()) {
      Close();
      ::unlink(path_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_ ? fd_->get() : -1; }
  bool Close() { return !fd_ || fd_->Close(); }
  // Renames the closed file over `target`; afterwards it is the target's.
  bool RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::optional<Descriptor> fd_;
  std::string path_;
};

}  // namespace

Bytes SystemDocumentFiles::ReadAll(const std::string& path, std::size_t limit) {
  if (!UsablePath(path)) ThrowWithPath(kCannotOpenMessage, path);
  // Opened without waiting, so that a named pipe does not block until some
  // writer comes; whatever is not a regular file is no document.
  const Descriptor fd(OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  struct stat info;
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
    ThrowWithPath(kCannotOpenMessage, path);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

  Bytes bytes;
  bytes.reserve(std::min<std::size_t>(limit, static_cast<std::size_t>(info.st_size)));
  char buffer[64 * 1024];
  while (bytes.size() < limit) {
    const ssize_t got = ::read(fd.get(), buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowWithPath(kCannotOpenMessage, path);
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void SystemDocumentFiles::WriteAll(const std::string& path, const Bytes& bytes) {
  if (!UsablePath(path)) ThrowWithPath(kCannotCreateMessage, path);
  const auto target = FinalTarget(path);
  if (!target) ThrowWithPath(kCannotCreateMessage, path);

  // Only a regular file is replaced, and only one that may be written: a
  // file without any write bit is refused even for the superuser, as a
  // read-only document is meant to stay as it is.
  struct stat existing;
  const bool exists = ::stat(target->c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) ThrowWithPath(kCannotCreateMessage, path);
  if (exists && (!S_ISREG(existing.st_mode) || !(existing.st_mode & 0222) ||
                 ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0))
    ThrowWithPath(kCannotCreateMessage, path);

  TemporaryFile temp(*target);
  if (temp.fd() < 0) ThrowWithPath(kCannotCreateMessage, path);
  if (exists) {
    // The replaced file's owner (where the system lets us: a superuser's
    // save) and its mode bits; a file system without them keeps its own.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
      static_cast<void>(!::fchown(temp.fd(), existing.st_uid, existing.st_gid));
    ::fchmod(temp.fd(), existing.st_mode & 07777);
  }

  {
    QFile device;
    if (!device.open(temp.fd(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle))
      throw Error(std::string(kWriteErrorMessage));
    const char* data = bytes.data();
    qint64 left = static_cast<qint64>(bytes.size());
    while (left > 0) {
      const qint64 piece = std::min(left, kPieceSize);
      if (WritePiece(device, data, piece) != piece) throw Error(std::string(kWriteErrorMessage));
      data += piece;
      left -= piece;
    }
  }
  // Every byte on disk before the old file goes.
  if (::fsync(temp.fd()) != 0 || !temp.Close()) throw Error(std::string(kWriteErrorMessage));
  if (!temp.RenameOver(*target)) ThrowWithPath(kCannotCreateMessage, path);
  SyncFolder(FolderOf(*target));
}

}  // namespace kr::ui
