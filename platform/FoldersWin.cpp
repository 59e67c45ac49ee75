/*
 * Makes and examines folders through file attributes, which describe a link itself and not what it
 * leads to. Only the test for a dangling link has to open the path, so that the system follows the
 * link.
 */
#include <cstdlib>

#include "platform/Folders.h"
#include "platform/FilesWin.h"

namespace kr {

FileError MakeOwnFolder(const std::string& folder, Links links, bool /*ownerOnly: access lists decide*/) {
  // For "C:\a\b" the parts are "C:", which is skipped, then "C:\a" and "C:\a\b".
  for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '\\' && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (part.size() == 2 && part[1] == ':') continue;  // a drive
    // A refusal does not end the walk, since a parent that exists may answer so instead of
    // ERROR_ALREADY_EXISTS. Whether the folder is really there is settled by the attributes below.
    if (!::CreateDirectoryW(win::Wide(part).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS &&
        ::GetLastError() != ERROR_ACCESS_DENIED)
      return win::LastError(FileStep::Open);
  }
  const DWORD attributes = win::Attributes(win::Wide(folder));
  if (attributes == INVALID_FILE_ATTRIBUTES) return win::LastError(FileStep::Open);
  if (links == Links::Refuse && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return {FileProblem::Link, FileStep::Open, 0};
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {FileProblem::NotRegular, FileStep::Open, 0};
  return {};
}

bool CanCreateIn(const std::string& folder) {
  const DWORD attributes = win::Attributes(win::Wide(folder));
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::string& path) { return win::Attributes(win::Wide(path)) != INVALID_FILE_ATTRIBUTES; }

bool IsLink(const std::string& path) {
  const DWORD attributes = win::Attributes(win::Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsDanglingLink(const std::string& path) {
  if (!IsLink(path)) return false;
  // Access 0 asks only whether the destination can be opened. Without FILE_FLAG_BACKUP_SEMANTICS a
  // link to a folder could not be opened at all.
  win::Handle file(::CreateFileW(win::Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !file.valid() && (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND);
}

std::string FolderOf(const std::string& path) { return win::FolderOf(path); }

// Without the variable the result is an empty string.
std::string HomeFolder() {
  const char* home = std::getenv("USERPROFILE");
  return home ? home : "";
}

}  // namespace kr
