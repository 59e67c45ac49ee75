/*
 * Loads and saves whole documents through Qt's file classes and runs the dialogs behind the file
 * commands. Core paths are byte strings, so each is decoded to a QString before Qt sees it, and a
 * chosen path is encoded again on the way back. Read and write failures leave as Error exceptions,
 * while a dismissed file dialog is an ordinary empty result.
 */
#include "ui/QtDocumentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "files/ResultFormat.h"
#include "sheet/Error.h"

namespace kr::ui {

QString ToQtPath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string FromQtPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

namespace {

[[noreturn]] void ThrowWithPath(std::string_view pattern, const std::string& path) {
  throw Error(FormatMessage(pattern, path));
}

// The file's own write bits (WriteUser says what the running user may do,
// which for the superuser is anything).
constexpr QFileDevice::Permissions kAnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

constexpr qint64 kPieceSize = 64 * 1024;

}  // namespace

Bytes QtDocumentFiles::ReadAll(const std::string& path, std::size_t limit) {
  QFile file(ToQtPath(path));
  if (!file.open(QIODevice::ReadOnly)) ThrowWithPath(kCannotOpenMessage, path);
  Bytes bytes;
  char buffer[64 * 1024];
  // A file longer than `limit` is cut there without an error. With a limit of 100000 and full
  // reads, the loop asks for 65536 bytes, then 34464, then stops; a limit of 0 reads nothing.
  while (bytes.size() < limit) {
    const qint64 want =
        static_cast<qint64>(std::min<std::size_t>(sizeof buffer, limit - bytes.size()));
    const qint64 got = file.read(buffer, want);
    if (got < 0) ThrowWithPath(kCannotOpenMessage, path);
    // Zero means end of file; a short read above zero just goes round again.
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

qint64 QtDocumentFiles::WritePiece(QIODevice& device, const char* data, qint64 size) {
  return device.write(data, size);
}

void QtDocumentFiles::WriteAll(const std::string& path, const Bytes& bytes) {
  const QString qpath = ToQtPath(path);
  const QFileInfo existing(qpath);  // follows a symlink to the document
  // A path that does not exist skips these tests, and the save creates the file. The permission
  // bits are tested apart from isWritable() because a superuser passes that even on a file of mode
  // 0444.
  if (existing.exists() &&
      (existing.isDir() || !existing.isWritable() || !(existing.permissions() & kAnyWrite)))
    ThrowWithPath(kCannotCreateMessage, path);

  QSaveFile file(qpath);
  if (!file.open(QIODevice::WriteOnly)) ThrowWithPath(kCannotCreateMessage, path);
  const char* data = bytes.data();
  qint64 left = static_cast<qint64>(bytes.size());
  // 150000 bytes go out as 65536, 65536 and 18928. An empty document skips the loop, and commit()
  // still leaves an empty file.
  while (left > 0) {
    const qint64 piece = std::min(left, kPieceSize);
    // A short count fails the save just as -1 does; the rest is not retried. Nothing has been
    // committed yet, so the document still holds its old bytes.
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

QtFileDialogs::QtFileDialogs(QWidget* parent) : parent_(parent) {
  const QStringList filters{QStringLiteral("名前替えファイル(*.kr)"),
                            QStringLiteral("すべてのファイル(*.*)")};
  open_.title = QStringLiteral("開く");
  open_.filters = filters;
  open_.defaultSuffix = QStringLiteral("kr");
  // Set for opening only; save_ keeps the option's default.
  open_.mustExist = true;
  save_.title = QStringLiteral("名前を付けて保存");
  save_.filters = filters;
  save_.defaultSuffix = QStringLiteral("kr");
}

kr::Answer QtFileDialogs::AskSaveChanges() {
  // Qt message boxes break lines at "\n".
  QString text = QString::fromUtf8(kSaveQuestionText.data(),
                                   static_cast<qsizetype>(kSaveQuestionText.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString caption = QString::fromUtf8(kSaveQuestionCaption.data(),
                                            static_cast<qsizetype>(kSaveQuestionCaption.size()));
  // The prompt's Answer and the core's Answer are separate enums, so the values are mapped by
  // name, not cast.
  switch (Prompts::question(parent_, caption, text)) {
    case ui::Answer::Yes: return kr::Answer::Yes;
    case ui::Answer::No: return kr::Answer::No;
    case ui::Answer::Cancel: return kr::Answer::Cancel;
  }
  // Reached only by a value outside the three names, which then counts as Cancel.
  return kr::Answer::Cancel;
}

std::optional<std::string> QtFileDialogs::ChooseOpenFile(const std::string& initialPath) {
  open_.initialPath = ToQtPath(initialPath);
  const auto chosen = Prompts::openFileName(parent_, open_);
  if (!chosen) return std::nullopt;
  return FromQtPath(*chosen);
}

std::optional<std::string> QtFileDialogs::ChooseSaveFile(const std::string& initialPath) {
  save_.initialPath = ToQtPath(initialPath);
  const auto chosen = Prompts::saveFileName(parent_, save_);
  if (!chosen) return std::nullopt;
  return FromQtPath(*chosen);
}

void QtFileDialogs::ShowNotResultFile() {
  Prompts::notice(parent_, QString::fromUtf8(kNotResultFileMessage.data(),
                                             static_cast<qsizetype>(kNotResultFileMessage.size())));
}

}  // namespace kr::ui
