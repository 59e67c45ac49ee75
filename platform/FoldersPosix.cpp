/*
 * Makes and examines folders through mkdir, stat and lstat. Where a link itself matters the code
 * uses lstat, and where its destination matters it uses stat, so the choice between the two
 * decides each answer.
 */
#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/Folders.h"
#include "platform/PosixFile.h"

namespace kr {

FileError MakeOwnFolder(const std::string& folder, Links links, bool ownerOnly) {
  // Starting at 1 skips a leading slash: "/a/b" makes "/a" and then "/a/b". EEXIST passes even for
  // a file, which the checks after the loop catch for the folder itself.
  for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return posix::LastError(FileStep::Open);
  }
  struct stat info;
  const int looked = links == Links::Refuse ? ::lstat(folder.c_str(), &info) : ::stat(folder.c_str(), &info);
  if (looked != 0) return posix::LastError(FileStep::Open);
  if (S_ISLNK(info.st_mode)) return {FileProblem::Link, FileStep::Open, 0};
  if (!S_ISDIR(info.st_mode)) return {FileProblem::NotRegular, FileStep::Open, 0};
  if (ownerOnly && info.st_uid == ::geteuid() && (info.st_mode & 07777) != 0700)
    ::chmod(folder.c_str(), 0700);
  return {};
}

// Climbs only while the name is missing: with just "/a" present, "/a/b/c" is tried, then "/a/b",
// then "/a", which decides. An error other than ENOENT ends the climb with false.
bool CanCreateIn(const std::string& folder) {
  for (std::string probe = folder;; probe = posix::FolderOf(probe)) {
    struct stat info;
    if (::stat(probe.c_str(), &info) == 0)
      return S_ISDIR(info.st_mode) && ::faccessat(AT_FDCWD, probe.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (errno != ENOENT || probe == "/" || probe == ".") return false;
  }
}

bool PathExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsLink(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A circle of links gives ELOOP, not ENOENT, and so does not count as dangling.
bool IsDanglingLink(const std::string& path) {
  struct stat info;
  return IsLink(path) && ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

std::string FolderOf(const std::string& path) { return posix::FolderOf(path); }

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* user = ::getpwuid(::getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

}  // namespace kr
