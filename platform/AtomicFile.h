// Writing a whole file so that it is never seen half-written: the one atomic
// writer of the document, the preference file and the recovery copy.
//
// ReplaceFile writes a temporary file beside the target ("<name>.tmp-" and
// six letters or digits), checks every write and the flush, syncs it to the
// disk and only then renames it over the target (and syncs the folder): the
// target is the old file or the new one, never a part, and a failure at any
// point leaves the old file byte for byte and no temporary behind. While the
// temporary is written its writer holds a lock on it, so that a later save
// (RemoveStaleTemporaries) tells the leftovers of a crashed writer from the
// file of one at work.
//
// OverwriteFile writes into the file itself, for a file that may be written
// where its folder may not (no temporary can be made beside it): room for the
// new bytes is taken first where the file system can (so a full disk changes
// nothing), then the bytes are written, the rest cut off and the file synced.
// A crash in the middle leaves a part: its caller keeps a whole copy of the
// new bytes safe elsewhere first.
//
// (AtomicFilePosix.cpp or AtomicFileWin.cpp, chosen by the build.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileError.h"

namespace kr {

// Writes the pieces of a file. Tests stand in for it to make a write fail
// part-way, as a full disk does.
class PieceWriter {
 public:
  virtual ~PieceWriter() = default;
  // Writes up to `size` bytes at the file's position: the count written, or
  // -1 with the system's error number set (errno, SetLastError).
  virtual std::ptrdiff_t Write(std::intptr_t file, const char* data, std::size_t size);
};

struct ReplaceOptions {
  // Follow: a link stays a link and the file it finally names is replaced
  // (a dangling link's target is made); a circle of links is refused.
  // Refuse: a link in the file's place is refused (Link).
  Links links = Links::Follow;
  // A new file gets 0600 (owner only), and a replaced file's mode and owner
  // are not taken over. Otherwise a new file gets the usual mode of new files
  // and a replaced one keeps its mode bits (and its owner, where the system
  // allows it).
  bool ownerOnly = false;
  // A file without any write permission bit is refused (ReadOnly), even
  // where the rename would succeed: a read-only document stays as it is.
  bool refuseReadOnly = false;
  // After a replace, removes the temporaries that crashed writers left
  // beside the file (RemoveStaleTemporaries).
  bool removeStaleTemporaries = false;
  PieceWriter* writer = nullptr;  // nullptr: the system's own writes
};

// Replaces the file at `path` with `bytes` as described above. Only a
// regular file is replaced: a folder is refused as Folder, a pipe or a device
// as NotRegular. The error's step tells a failed creation of the temporary
// (Open), a failed write or flush (Write) and a failed rename (Publish).
FileError ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options = {});

// Writes `bytes` into the existing regular file at `path` (links followed),
// as described above.
FileError OverwriteFile(const std::string& path, std::string_view bytes, PieceWriter* writer = nullptr);

// Removes the temporaries that writers of `path` killed before their rename
// left beside the file it finally names: only names of Kanaroll's own
// pattern, only regular files of this user, and only those whose writer's
// lock no running process holds.
void RemoveStaleTemporaries(const std::string& path);

// Whether `name` is one of the temporaries ReplaceFile makes for a file named
// `fileName` (the last components of both).
bool IsTemporaryName(std::string_view name, std::string_view fileName);

}  // namespace kr
