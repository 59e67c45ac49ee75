#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/AtomicFileNames.h"
#include "platform/PosixFile.h"

namespace kr {

using posix::Descriptor;
using posix::FolderOf;
using posix::LastError;

std::ptrdiff_t PieceWriter::Write(std::intptr_t file, const char* data, std::size_t size) {
  return ::write(static_cast<int>(file), data, size);
}

namespace {

// Pieces of this size: a test's writer can fail in the middle of a document.
constexpr std::size_t kPieceSize = 64 * 1024;

// A NUL cannot be part of a name; the system would stop reading there.
bool UsablePath(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a path finally names, following symbolic links, so that a
// symlinked file stays a link and its target is replaced. The target of a
// dangling link is the file to create. Nullopt for a loop of links.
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

// Writes all of `bytes` in pieces; false with the error set when a write
// fails or makes no progress (a full disk).
bool WriteAll(int fd, std::string_view bytes, PieceWriter& writer, FileError& error) {
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t written = writer.Write(fd, bytes.data(), std::min(bytes.size(), kPieceSize));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written == 0 || errno == 0 ? FileError{FileProblem::DiskFull, FileStep::Write, ENOSPC}
                                         : LastError(FileStep::Write);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A temporary file beside the target, locked by its writer from its making
// until after its rename, and removed again unless it was renamed.
class Temporary {
 public:
  Temporary(const std::string& target, mode_t mode, FileError& error) {
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = folder + "/" + TemporaryName(name);
      Descriptor fd(posix::OpenFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW, mode));
      if (fd.get() < 0) {
        if (errno == EEXIST) continue;
        error = LastError(FileStep::Open);
        if (error.problem == FileProblem::NoPermission) error.problem = FileProblem::FolderNotWritable;
        return;
      }
      // The lock belongs to the open file, which the second descriptor keeps
      // open (and locked) after the writing one is closed.
      Descriptor lock(::dup(fd.get()));
      struct stat made, named;
      if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        error = LastError(FileStep::Open);
        ::unlink(path.c_str());
        return;
      }
      // A clean-up may have taken it for a leftover between its making and
      // its lock: then it is gone, and another name is tried.
      if (::fstat(fd.get(), &made) != 0 || ::lstat(path.c_str(), &named) != 0 || !SameFile(made, named))
        continue;
      fd_ = std::move(fd);
      lock_ = std::move(lock);
      path_ = std::move(path);
      return;
    }
    error = {FileProblem::Other, FileStep::Open, EEXIST};
  }
  ~Temporary() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  bool made() const { return !path_.empty(); }
  int fd() const { return fd_.get(); }
  bool CloseWriter() { return fd_.Close(); }
  // Renames the closed file over `target`; afterwards it is the target's.
  bool RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  Descriptor fd_;
  Descriptor lock_;
  std::string path_;
};

}  // namespace

FileError ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options) {
  if (!UsablePath(path)) return {FileProblem::Missing, FileStep::Open, ENOENT};
  std::string target = path;
  if (options.links == Links::Follow) {
    auto final = FinalTarget(path);
    if (!final) return {FileProblem::LinkLoop, FileStep::Open, ELOOP};
    target = std::move(*final);
  }

  struct stat existing;
  const bool exists = ::lstat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return LastError(FileStep::Open);
  if (exists) {
    if (S_ISLNK(existing.st_mode)) return {FileProblem::Link, FileStep::Open, ELOOP};
    if (S_ISDIR(existing.st_mode)) return {FileProblem::Folder, FileStep::Open, EISDIR};
    if (!S_ISREG(existing.st_mode)) return {FileProblem::NotRegular, FileStep::Open, 0};
    // No write bit at all: refused even for the superuser.
    if (options.refuseReadOnly && !(existing.st_mode & 0222)) return {FileProblem::ReadOnly, FileStep::Open, EACCES};
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return LastError(FileStep::Open);
  }

  FileError error;
  // New files get the usual mode (0666 less the umask), or the owner's alone.
  Temporary temp(target, options.ownerOnly ? 0600 : 0666, error);
  if (!temp.made()) return error;
  if (options.ownerOnly) {
    ::fchmod(temp.fd(), 0600);
  } else if (exists) {
    // The replaced file's owner (where the system lets us: a superuser's
    // save) and its mode bits; a file system without them keeps its own.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
      static_cast<void>(!::fchown(temp.fd(), existing.st_uid, existing.st_gid));
    ::fchmod(temp.fd(), existing.st_mode & 07777);
  }

  PieceWriter systemWriter;
  if (!WriteAll(temp.fd(), bytes, options.writer ? *options.writer : systemWriter, error)) return error;
  // Every byte on disk before the old file goes.
  if (::fsync(temp.fd()) != 0 || !temp.CloseWriter()) return LastError(FileStep::Write);
  if (!temp.RenameOver(target)) return LastError(FileStep::Publish);
  posix::SyncFolder(FolderOf(target));
  if (options.removeStaleTemporaries) RemoveStaleTemporaries(target);
  return {};
}

FileError OverwriteFile(const std::string& path, std::string_view bytes, PieceWriter* writer) {
  if (!UsablePath(path)) return {FileProblem::Missing, FileStep::Open, ENOENT};
  const auto target = FinalTarget(path);
  if (!target) return {FileProblem::LinkLoop, FileStep::Open, ELOOP};
  Descriptor fd(posix::OpenFile(*target, O_WRONLY | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return LastError(FileStep::Open);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return LastError(FileStep::Open);
  if (!S_ISREG(info.st_mode)) return {S_ISDIR(info.st_mode) ? FileProblem::Folder : FileProblem::NotRegular, FileStep::Open, 0};
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
#ifdef __linux__
  // Room for every byte before the first one changes: a full disk then
  // leaves the file as it was. File systems without it just go on.
  if (!bytes.empty() && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return LastError(FileStep::Open);
#endif
  FileError error;
  PieceWriter systemWriter;
  if (!WriteAll(fd.get(), bytes, writer ? *writer : systemWriter, error)) return error;
  if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.get()) != 0 || !fd.Close())
    return LastError(FileStep::Write);
  return {};
}

void RemoveStaleTemporaries(const std::string& path) {
  const auto target = FinalTarget(path);
  if (!target) return;
  const std::string folder = FolderOf(*target);
  const std::string name = NameOf(*target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int at = ::dirfd(dir);
  bool removed = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, name)) continue;
    struct stat named, opened;
    if (::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
      continue;
    const Descriptor fd(::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // A writer at work holds its lock; the one of a crashed writer is free.
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was looked at, not one a new writer made meanwhile.
    if (::fstat(fd.get(), &opened) != 0 || ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(opened, named))
      continue;
    if (::unlinkat(at, entry->d_name, 0) == 0) removed = true;
  }
  ::closedir(dir);
  if (removed) posix::SyncFolder(folder);
}

}  // namespace kr
