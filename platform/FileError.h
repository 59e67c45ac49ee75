// Why a call of the file system failed, in terms that a message can name and
// that the callers of both systems share (errno on POSIX, GetLastError() on
// Windows, each mapped by its own implementation file).
#pragma once

#include <string>

namespace kr {

enum class FileProblem {
  None,
  Missing,          // the file, or a folder on its way, is not there
  NoPermission,     // the system refused the access
  FolderNotWritable,  // no file may be made in the folder
  DiskFull,         // no room left on the disk (or the user's quota)
  Folder,           // a folder stands where a file belongs
  NotRegular,       // a named pipe, a device, a socket
  Link,             // a symbolic link where only Kanaroll's own files belong
  DanglingLink,     // a symbolic link that leads nowhere
  LinkLoop,         // symbolic links that lead in a circle
  ReadOnly,         // the file has no write permission at all
  OtherOwner,       // the file belongs to another user
  InUse,            // another program holds the file
  Other,            // anything else: the system's number says which
};

// Where a write went wrong: making or opening the file, writing its bytes
// (the flush to the disk included), or putting the finished file in place.
enum class FileStep { Open, Write, Publish };

// Whether a symbolic link in a file's place is followed (a player's document
// or preference file may be one, kept elsewhere on purpose) or refused (in
// Kanaroll's own folders, where only its own files belong).
enum class Links { Follow, Refuse };

struct FileError {
  FileProblem problem = FileProblem::None;
  FileStep step = FileStep::Open;
  int code = 0;  // the system's own number, for Other

  bool failed() const { return problem != FileProblem::None; }
  explicit operator bool() const { return failed(); }
};

// The cause in a few Japanese words, for the messages that name it:
// "ディスクに空きがありません", "シンボリックリンクです", "エラー番号 5".
std::string FileProblemText(const FileError& error);

}  // namespace kr
