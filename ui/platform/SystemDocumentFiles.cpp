#include "ui/platform/SystemDocumentFiles.h"

#include "base/Error.h"
#include "files/FileSource.h"
#include "files/ResultFormat.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

namespace kr::ui {

namespace {

[[noreturn]] void ThrowWithPath(std::string_view pattern, const std::string& path) {
  throw Error(FormatMessage(pattern, path));
}

// A failed step of a save as the messages tell it: the file could not be
// made (or put in place), or its bytes could not be written.
[[noreturn]] void ThrowSaveError(const FileError& error, const std::string& path) {
  if (error.step == FileStep::Write) throw Error(std::string(kWriteErrorMessage));
  ThrowWithPath(kCannotCreateMessage, path);
}

}  // namespace

QString ToQtPath(const std::string& path) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// The pieces of a save go through WritePiece, which tests override.
class SystemDocumentFiles::Pieces : public PieceWriter {
 public:
  explicit Pieces(SystemDocumentFiles& owner) : owner_(owner) {}
  std::ptrdiff_t Write(std::intptr_t file, const char* data, std::size_t size) override {
    return owner_.WritePiece(file, data, size);
  }
  std::ptrdiff_t SystemWrite(std::intptr_t file, const char* data, std::size_t size) {
    return PieceWriter::Write(file, data, size);
  }

 private:
  SystemDocumentFiles& owner_;
};

SystemDocumentFiles::SystemDocumentFiles() : pieces_(std::make_unique<Pieces>(*this)) {}

SystemDocumentFiles::~SystemDocumentFiles() = default;

std::ptrdiff_t SystemDocumentFiles::WritePiece(std::intptr_t file, const char* data, std::size_t size) {
  return pieces_->SystemWrite(file, data, size);
}

std::unique_ptr<DocumentSource> SystemDocumentFiles::OpenForReading(const std::string& path) {
  return FileSource::Open(path);
}

void SystemDocumentFiles::WriteAll(const std::string& path, const Bytes& bytes) {
  ReplaceOptions options;
  options.refuseReadOnly = true;
  options.removeStaleTemporaries = true;
  options.writer = pieces_.get();
  const FileError error = ReplaceFile(path, bytes, options);
  if (!error) return;
  // The folder refuses a temporary beside a file that may be written: the
  // new bytes go into the file itself, once a whole copy of them is safe.
  if (error.problem != FileProblem::FolderNotWritable || !keepSafe_ || !keepSafe_(path, bytes))
    ThrowSaveError(error, path);
  if (const FileError inPlace = OverwriteFile(path, bytes, pieces_.get())) ThrowSaveError(inPlace, path);
}

}  // namespace kr::ui
