// The Windows side of the file access: paths are UTF-8 in the core and
// UTF-16 at the system, which Qt reaches by name.
#include <windows.h>
#include <shellapi.h>
// windows.h names FormatMessageA/W so; Kanaroll's own is meant here.
#undef FormatMessage

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "files/ResultFormat.h"
#include "ui/platform/SystemDocumentFiles.h"
#include "ui/platform/SystemDocumentFilesShared.h"

namespace kr::ui {

using detail::kPieceSize;
using detail::ThrowWithPath;

// Paths are UTF-8 here; Qt reaches the file by its UTF-16 name.

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(QString::fromWCharArray(wide[i]).toStdString());
    LocalFree(wide);
    return arguments;
  }
  for (int i = 1; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
  return arguments;
}

std::string FromQtPath(const QString& path) {
  // Qt's dialogs answer with '/'; Windows paths are shown and kept with '\'.
  return QDir::toNativeSeparators(path).toStdString();
}

std::string WorkingFolder() { return QDir::toNativeSeparators(QDir::currentPath()).toStdString(); }

namespace {

// The file's own write bits (WriteUser says what the running user may do).
constexpr QFileDevice::Permissions kAnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

}  // namespace

Bytes SystemDocumentFiles::ReadAll(const std::string& path, std::size_t limit) {
  QFile file(ToQtPath(path));
  if (!file.open(QIODevice::ReadOnly)) ThrowWithPath(kCannotOpenMessage, path);
  Bytes bytes;
  char buffer[64 * 1024];
  while (bytes.size() < limit) {
    const qint64 want =
        static_cast<qint64>(std::min<std::size_t>(sizeof buffer, limit - bytes.size()));
    const qint64 got = file.read(buffer, want);
    if (got < 0) ThrowWithPath(kCannotOpenMessage, path);
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void SystemDocumentFiles::WriteAll(const std::string& path, const Bytes& bytes) {
  const QString qpath = ToQtPath(path);
  const QFileInfo existing(qpath);  // follows a symlink to the document
  if (existing.exists() &&
      (!existing.isFile() || !existing.isWritable() || !(existing.permissions() & kAnyWrite)))
    ThrowWithPath(kCannotCreateMessage, path);

  QSaveFile file(qpath);
  if (!file.open(QIODevice::WriteOnly)) ThrowWithPath(kCannotCreateMessage, path);
  const char* data = bytes.data();
  qint64 left = static_cast<qint64>(bytes.size());
  while (left > 0) {
    const qint64 piece = std::min(left, kPieceSize);
    if (WritePiece(file, data, piece) != piece) {
      file.cancelWriting();
      throw Error(std::string(kWriteErrorMessage));
    }
    data += piece;
    left -= piece;
  }
  if (!file.commit()) {
    // The rename over the document failed: it could not be replaced.
    if (file.error() == QFileDevice::RenameError) ThrowWithPath(kCannotCreateMessage, path);
    throw Error(std::string(kWriteErrorMessage));
  }
}

}  // namespace kr::ui
