/*
 * Turns document changes into delayed, whole-file copies of the sheet on disk. A change starts the
 * timer, its timeout reads the sheet as it then stands, and both that path and a direct request to
 * keep given bytes end in the same write step, which first makes sure of the folder and lock. The
 * copy and lock names derive from one random id. A single failing flag, shared by folder, lock and
 * write errors, limits the signals to one per change of state.
 */
#include "ui/recovery/RecoveryWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include "files/RecoveryCopy.h"
#include "files/ResultFormat.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "ui/platform/ProcessLock.h"
#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {

namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FileIn(const QString& folder, const std::string& name) {
  return QDir(folder).filePath(QString::fromStdString(name));
}

// The cause of a failure as the messages name it: the problem, and for a
// folder or a lock its path too.
QString FailureCause(const FileError& error, const QString& path = QString()) {
  const QString problem = Utf8(FileProblemText(error));
  if (path.isEmpty()) return problem;
  // The two-argument arg() substitutes both in one pass, so a path that itself contains "%2" is
  // not filled in again.
  return QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(path), problem);
}

}  // namespace

RecoveryWriter::RecoveryWriter(const ResultSheet& sheet, QString folder, Modified modified)
    : sheet_(sheet),
      folder_(std::move(folder)),
      modified_(std::move(modified)),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()) {
  timer_.setSingleShot(true);
  timer_.setInterval(kDefaultInterval);
  connect(&timer_, &QTimer::timeout, this, &RecoveryWriter::writeNow);
  // Quietly: no one listens yet. The offer at start or the first copy says
  // why the folder cannot be used.
  const QSignalBlocker quiet(this);
  ready();
  // ready() may have set the flag while signals were blocked; left set, it would silence the first
  // real report too.
  failing_ = false;
}

RecoveryWriter::~RecoveryWriter() {
  // The copy goes while the lock is still held: the other order would briefly leave a copy that
  // looks like an orphan.
  discard();
  if (lock_) lock_->unlock(true);
}

QString RecoveryWriter::defaultFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("kanaroll/recovery"));
}

QString RecoveryWriter::oldFolder() const { return QDir(folder_).filePath(Utf8(kOldCopiesFolder)); }
QString RecoveryWriter::copyPath() const { return FileIn(folder_, RecoveryCopyName(id_.toStdString())); }
QString RecoveryWriter::lockPath() const { return FileIn(folder_, RecoveryLockName(id_.toStdString())); }

bool RecoveryWriter::ready() {
  if (lock_ && lock_->isLocked()) return true;
  if (const FileError error = MakeOwnFolder(FromQtPath(folder_), Links::Refuse, true)) {
    failed(FailureCause(error, folder_));
    return false;
  }
  auto lock = std::make_unique<ProcessLock>(lockPath());
  if (!lock->tryLock()) {
    failed(FailureCause(lock->error(), lockPath()));
    return false;
  }
  // Stored only once held, so a failed attempt leaves nothing behind and the next write tries
  // again.
  lock_ = std::move(lock);
  return true;
}

void RecoveryWriter::documentChanged() {
  // A running timer is not restarted, or steady typing would postpone the copy forever. With 1000
  // ms, changes at 0, 400 and 900 ms share one copy at 1000 ms.
  if (!timer_.isActive()) timer_.start();
}

void RecoveryWriter::modifiedChanged(bool modified) {
  if (modified)
    documentChanged();
  else
    discard();
}

bool RecoveryWriter::writeNow() {
  // A direct call also covers the pending change, so its timer must not write again.
  timer_.stop();
  if (!modified_()) return false;
  return write(sheet_.FileName(), DocumentText(sheet_));
}

bool RecoveryWriter::keepSafe(const std::string& path, const Bytes& document) {
  timer_.stop();
  return write(path, document);
}

bool RecoveryWriter::write(const std::string& path, const Bytes& document) {
  if (!ready()) return false;
  const Bytes bytes = EncodeRecoveryCopy(RecoveryCopy{path, QDateTime::currentMSecsSinceEpoch(), document});
  ReplaceOptions options;
  options.links = Links::Refuse;
  options.ownerOnly = true;
  if (const FileError error = ReplaceFile(FromQtPath(copyPath()), bytes, options)) {
    // The last good copy stays as it was.
    failed(FailureCause(error));
    return false;
  }
  ++copiesWritten_;
  succeeded();
  return true;
}

void RecoveryWriter::discard() {
  timer_.stop();
  QFile::remove(copyPath());
}

void RecoveryWriter::failed(const QString& cause) {
  // Later failures stay silent, even with another cause, until a write succeeds.
  if (failing_) return;
  failing_ = true;
  emit copiesFailing(QStringLiteral("異常終了に備える復元用のコピーを保存できません(%1)。"
                                    "保存していない変更は、いま異常終了すると失われます")
                         .arg(cause));
}

void RecoveryWriter::succeeded() {
  if (!failing_) return;
  failing_ = false;
  emit copiesResumed(QStringLiteral("異常終了に備える復元用のコピーを、また保存できるようになりました"));
}

}  // namespace kr::ui
