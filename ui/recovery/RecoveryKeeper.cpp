/*
 * Saves one window's unsaved document to disk as it changes, and at start hands back what ended
 * windows left behind. Changes start a timer, the timer leads to writeNow, and writeNow encodes
 * the sheet and replaces this window's copy. The start-up offer claims other windows' copies by
 * taking their locks, asks about them, and passes a chosen one to the restore callback. Both paths
 * go through ready() first, since a copy without a held lock would look abandoned to other
 * windows.
 */
#include "ui/recovery/RecoveryKeeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <map>
#include <vector>

#include "base/Error.h"
#include "files/FileCommands.h"
#include "files/RecoveryCopy.h"
#include "files/ResultFormat.h"
#include "ui/platform/ProcessLock.h"
#include "ui/prompts/Prompts.h"
#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit too, or its owner could not reach the files inside.
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The error box's text: the full stop follows the usual rule.
QString BoxText(const QString& message) {
  return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

// mkpath also succeeds when the folder is already there, so an existing folder has its permissions
// narrowed again on each call.
bool MakeOwnerFolder(const QString& path) {
  if (!QDir().mkpath(path)) return false;
  QFile::setPermissions(path, kOwnerFolder);
  return true;
}

QString FileIn(const QString& folder, const std::string& name) {
  return QDir(folder).filePath(QString::fromStdString(name));
}

std::vector<std::string> NamesIn(const QString& folder) {
  std::vector<std::string> names;
  // Without Hidden and System the listing would leave out dot files and, on Unix, pipes and broken
  // links.
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    names.push_back(name.toStdString());
  return names;
}

// Locks of other windows' copies, held until released one by one.
class TakenLocks : public RecoveryLocks {
 public:
  explicit TakenLocks(QString folder) : folder_(std::move(folder)) {}
  bool TryTake(const std::string& id) override {
    auto lock = std::make_unique<ProcessLock>(FileIn(folder_, RecoveryLockName(id)));
    if (!lock->tryLock()) return false;
    taken_[id] = std::move(lock);
    return true;
  }
  // Gives the lock up; with `removeFile` its file goes too (its copy is gone).
  void Release(const std::string& id, bool removeFile) {
    auto it = taken_.find(id);
    if (it == taken_.end()) return;
    it->second->unlock(removeFile);
    taken_.erase(it);
  }

 private:
  QString folder_;
  // Owns each lock from TryTake to Release, so a copy stays claimed while its question is open.
  std::map<std::string, std::unique_ptr<ProcessLock>> taken_;
};

std::optional<RecoveryCopy> ReadCopy(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // A header line longer than any copy's is damage, and so is a larger document.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxDocumentBytes) + 256 * 1024);
  auto copy = DecodeRecoveryCopy(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // A copy that does not read as a document is damaged as well.
  if (copy) {
    // ReadDocument can refuse with an empty result or by throwing; both end as nullopt, so a bad
    // copy is sorted out before the user is asked about it.
    try {
      if (!ReadDocument(copy->document)) copy.reset();
    } catch (const Error&) {
      copy.reset();
    }
  }
  return copy;
}

QString RestoreQuestion(const RecoveryCopy& copy) {
  const QString name =
      copy.documentPath.empty() ? QStringLiteral("無題") : ToQtPath(copy.documentPath);
  const QString time = QDateTime::fromMSecsSinceEpoch(copy.lastChange)
                           .toLocalTime()
                           .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  // Both values go into one arg() call, which fills the places in a single pass: a "%2" inside a
  // file name stays as it is instead of being replaced by the time.
  return QStringLiteral("保存されていない内容が残ってます。\n%1\n最後の変更: %2\n復元します？")
      .arg(name, time);
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(QWidget* window, const ResultSheet& sheet, QString folder, Restore restore,
                               Modified modified)
    : window_(window),
      sheet_(sheet),
      folder_(std::move(folder)),
      restore_(std::move(restore)),
      modified_(std::move(modified)),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()) {
  timer_.setSingleShot(true);
  timer_.setInterval(kDefaultInterval);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::writeNow);
  // A failure here stays silent; writeNow tries again and reports it once there is something to
  // save.
  ready();
}

RecoveryKeeper::~RecoveryKeeper() {
  // The copy goes while the lock is still held. In the other order another window could claim the
  // copy in between and offer it.
  discard();
  if (lock_) lock_->unlock(true);
}

QString RecoveryKeeper::defaultFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("kanaroll/recovery"));
}

QString RecoveryKeeper::oldFolder() const { return QDir(folder_).filePath(Utf8(kOldCopiesFolder)); }
QString RecoveryKeeper::copyPath() const { return FileIn(folder_, RecoveryCopyName(id_.toStdString())); }
QString RecoveryKeeper::lockPath() const { return FileIn(folder_, RecoveryLockName(id_.toStdString())); }

bool RecoveryKeeper::ready() {
  if (lock_ && lock_->isLocked()) return true;
  if (!MakeOwnerFolder(folder_)) return false;
  auto lock = std::make_unique<ProcessLock>(lockPath());
  if (!lock->tryLock()) return false;
  // Stored only after tryLock succeeded, so a failed attempt leaves lock_ as it was and the next
  // call starts afresh.
  lock_ = std::move(lock);
  return true;
}

void RecoveryKeeper::documentChanged() {
  // A running timer is not restarted, so steady typing cannot put the copy off: with the default
  // interval, changes at 0, 400 and 900 ms give one write at about 1000 ms.
  if (!timer_.isActive()) timer_.start();
}

void RecoveryKeeper::modifiedChanged(bool modified) {
  if (modified)
    documentChanged();
  else
    discard();
}

bool RecoveryKeeper::writeNow() {
  // A direct call also covers the change the timer was waiting for, which would otherwise be
  // written twice.
  timer_.stop();
  if (!modified_()) return false;
  const QString path = copyPath();
  if (!ready()) {
    reportWriteFailure(path);
    return false;
  }
  RecoveryCopy copy{sheet_.FileName(), QDateTime::currentMSecsSinceEpoch(), DocumentText(sheet_)};
  const Bytes bytes = EncodeRecoveryCopy(copy);
  QSaveFile file(path);
  // Permissions are narrowed before any byte is written. The earlier copy is replaced only by
  // commit(), so a failure at any step leaves it whole.
  const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerFile) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
  if (!written) {
    file.cancelWriting();
    reportWriteFailure(path);
    return false;
  }
  ++copiesWritten_;
  return true;
}

void RecoveryKeeper::discard() {
  timer_.stop();
  QFile::remove(copyPath());
}

void RecoveryKeeper::reportWriteFailure(const QString& path) {
  if (failureReported_) return;
  // Set before the box opens, since a timer firing while it is up could fail again and stack a
  // second box.
  failureReported_ = true;
  Prompts::error(window_, BoxText(Utf8(kCannotCreateMessage).replace(QStringLiteral("%s"), path)));
}

void RecoveryKeeper::moveAside(const QString& copy) {
  const QString old = oldFolder();
  MakeOwnerFolder(old);
  // Fixed width with the largest unit first, so stamps sort as text in time order; UTC keeps clock
  // changes out of it.
  const QString stamp =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  const QString name = QFileInfo(copy).fileName();
  // QFile::rename refuses an existing target, so no earlier moved-aside copy is overwritten.
  if (!QFile::rename(copy, FileIn(old, OldCopyName(stamp.toStdString(), name.toStdString()))))
    return;  // it stays where it is, and is offered again next time
  for (const std::string& doomed : OldCopiesToDelete(NamesIn(old))) QFile::remove(FileIn(old, doomed));
}

void RecoveryKeeper::offerOrphanedCopies() {
  if (!ready()) return;
  TakenLocks locks(folder_);
  struct Orphan {
    std::string id;
    RecoveryCopy copy;
  };
  std::vector<Orphan> orphans;
  bool damaged = false;
  // One look at the folder serves both rounds below.
  const std::vector<std::string> names = NamesIn(folder_);
  for (const std::string& id : ClaimOrphanedCopies(names, id_.toStdString(), locks)) {
    const QString path = FileIn(folder_, RecoveryCopyName(id));
    if (!QFile::exists(path)) {  // its window removed it as it ended: the lock goes too
      locks.Release(id, true);
      continue;
    }
    if (auto copy = ReadCopy(path)) {
      orphans.push_back({id, std::move(*copy)});
      continue;
    }
    moveAside(path);
    damaged = true;
    locks.Release(id, true);
  }
  // Locks of windows that ended with nothing unsaved but without their
  // clean-up (a crash, a kill): taken, their window is gone.
  for (const std::string& id : LockedIdsWithoutCopy(names, id_.toStdString()))
    if (locks.TryTake(id)) locks.Release(id, true);
  if (damaged)
    Prompts::error(window_, BoxText(QStringLiteral("壊れていて読めない復元用ファイルを '%1' に移しました")
                                        .arg(oldFolder())));

  // Newest first matters because the first successful restore ends the questions; equal times keep
  // the order they were claimed in.
  std::stable_sort(orphans.begin(), orphans.end(),
                   [](const Orphan& a, const Orphan& b) { return a.copy.lastChange > b.copy.lastChange; });
  bool restored = false;
  for (const Orphan& orphan : orphans) {
    const QString path = FileIn(folder_, RecoveryCopyName(orphan.id));
    if (restored) {  // one document per window: the rest wait for the next start
      locks.Release(orphan.id, false);
      continue;
    }
    bool gone = false;
    switch (Prompts::question(window_, Utf8(kSaveQuestionCaption), RestoreQuestion(orphan.copy))) {
      case Answer::Yes:
        // When this fails, `restored` stays false and the next orphan is still offered. The
        // document must be marked modified afterwards, or writeNow writes nothing and the orphan's
        // file stays.
        if (restore_(orphan.copy.documentPath, orphan.copy.document)) {
          // The orphan goes only once this window's own copy holds it.
          gone = writeNow() && QFile::remove(path);
          restored = true;
        }
        break;
      case Answer::No:
        moveAside(path);
        // moveAside returns nothing, so the disk tells whether the copy left.
        gone = !QFile::exists(path);
        break;
      case Answer::Cancel:
        break;
    }
    // The lock file is removed only along with its copy; a copy that stays can be claimed at a
    // later start.
    locks.Release(orphan.id, gone);
  }
}

}  // namespace kr::ui
