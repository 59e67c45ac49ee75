// The system side of the file commands: whole-file reading and atomic
// writing, the program's arguments and working folder. This is where paths
// meet the platform: on Linux a path is the exact bytes of the file
// name (any bytes but NUL, not necessarily UTF-8), on Windows UTF-8 text.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/FileCommands.h"

namespace kr::ui {

// Paths of the core (the platform's own form) to and from QString. On Linux
// a name that is not UTF-8 shows with replacement characters and does not
// come back the same: files are reached by the core's bytes, never through
// these.
QString ToQtPath(const std::string& path);
std::string FromQtPath(const QString& path);

// The program's arguments after its name, each in the platform's path form:
// the bytes the process got on Linux, the UTF-8 form of the wide command line
// on Windows.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The process's working folder in the platform's path form (empty when it
// cannot be told, as when it was deleted).
std::string WorkingFolder();

class SystemDocumentFiles : public DocumentFiles {
 public:
  SystemDocumentFiles();
  ~SystemDocumentFiles() override;

  // Opens a regular file only: a named pipe, a folder or a device is refused
  // at once with the open message (nothing waits for a pipe's writer).
  std::unique_ptr<DocumentSource> OpenForReading(const std::string& path) override;

  // Saves with the one atomic writer (platform/AtomicFile.h): a temporary
  // file beside the target, renamed over it only when every byte is on disk,
  // so a failed save leaves the previous file byte for byte and no temporary
  // file; the temporaries that a crashed save left beside it go. A symlinked
  // document keeps its link (the link's target is replaced) and the replaced
  // file's permission bits are kept. Only a regular file is replaced: a
  // folder, a named pipe or a device is refused with the create message, and
  // so is a file without any write permission bit even where the rename
  // would succeed, as a read-only document is meant to stay as it is.
  //
  // A document that may be written in a folder that may not (no temporary
  // can be made beside it) is written in place, but only once keepSafe has
  // put a whole copy of its new bytes on disk elsewhere: a crash in the
  // middle of that write then loses nothing. Without it, it is refused.
  void WriteAll(const std::string& path, const Bytes& bytes) override;

  // Keeps a whole copy of a document's new bytes safe (the recovery copy);
  // whether every byte of it is on disk.
  using KeepSafe = std::function<bool(const std::string& path, const Bytes& bytes)>;
  void setKeepSafe(KeepSafe keepSafe) { keepSafe_ = std::move(keepSafe); }

 protected:
  // Writes one piece of the document to the open file; returns the count
  // written or -1. Tests override it to make a write fail part-way (a full
  // disk).
  virtual std::ptrdiff_t WritePiece(std::intptr_t file, const char* data, std::size_t size);

 private:
  class Pieces;
  std::unique_ptr<Pieces> pieces_;
  KeepSafe keepSafe_;
};

}  // namespace kr::ui
