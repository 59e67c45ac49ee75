#include "ui/recovery/RecoveryOffer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "files/FileCommands.h"
#include "files/RecoveryCopy.h"
#include "files/ResultFormat.h"
#include "platform/Folders.h"
#include "platform/RegularFile.h"
#include "ui/platform/ProcessLock.h"
#include "ui/platform/SystemDocumentFiles.h"
#include "ui/prompts/Prompts.h"
#include "ui/recovery/RecoveryWriter.h"

namespace kr::ui {

namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The error box's text: the full stop follows the usual rule.
QString BoxText(const QString& message) {
  return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

QString FileIn(const QString& folder, const std::string& name) {
  return QDir(folder).filePath(QString::fromStdString(name));
}

// The names in the folder other than folders (links and pipes included).
std::vector<std::string> NamesIn(const QString& folder) {
  std::vector<std::string> names;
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
  std::map<std::string, std::unique_ptr<ProcessLock>> taken_;
};

// What a copy's file turned out to be.
enum class Found { Copy, Damaged, Others };

// Reads a copy without waiting (a pipe is no copy) and without following a
// link; another user's file is not read at all.
Found ReadCopy(const QString& path, std::optional<RecoveryCopy>& copy) {
  FileError error;
  auto file = RegularFile::Open(FromQtPath(path), Links::Refuse, error);
  if (!file) return error.problem == FileProblem::NoPermission ? Found::Others : Found::Damaged;
  if (!file->OwnedByUser()) return Found::Others;
  // A header line longer than any copy's is damage, and so is a larger document.
  std::string bytes;
  if (!file->ReadAll(bytes, kMaxDocumentBytes + 256 * 1024, error)) return Found::Damaged;
  copy = DecodeRecoveryCopy(bytes);
  // A copy that does not read as a document is damaged as well.
  if (copy) {
    try {
      if (!ReadDocument(copy->document)) copy.reset();
    } catch (const Error&) {
      copy.reset();
    }
  }
  return copy ? Found::Copy : Found::Damaged;
}

QString RestoreQuestion(const RecoveryCopy& copy) {
  const QString name =
      copy.documentPath.empty() ? QStringLiteral("無題") : ToQtPath(copy.documentPath);
  const QString time = QDateTime::fromMSecsSinceEpoch(copy.lastChange)
                           .toLocalTime()
                           .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  return QStringLiteral("保存されていない内容が残ってます。\n%1\n最後の変更: %2\n復元します？")
      .arg(name, time);
}

// Moves a copy into old/ and deletes the moved-aside copies beyond ten.
// Nothing moves when old/ cannot be used (it is a link to elsewhere, say).
bool MoveAside(const QString& copy, const QString& old) {
  if (MakeOwnFolder(FromQtPath(old), Links::Refuse, true)) return false;
  const QString stamp =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  const QString name = QFileInfo(copy).fileName();
  if (!QFile::rename(copy, FileIn(old, OldCopyName(stamp.toStdString(), name.toStdString()))))
    return false;  // it stays where it is, and is offered again next time
  for (const std::string& doomed : OldCopiesToDelete(NamesIn(old))) QFile::remove(FileIn(old, doomed));
  return true;
}

}  // namespace

RecoveryOffer::RecoveryOffer(QWidget* window, RecoveryWriter& writer, Restore restore)
    : window_(window), writer_(writer), restore_(std::move(restore)) {}

void RecoveryOffer::run() {
  if (!writer_.ready()) return;  // the writer has said why
  const QString folder = writer_.folder();
  const QString old = writer_.oldFolder();
  TakenLocks locks(folder);
  struct Orphan {
    std::string id;
    RecoveryCopy copy;
  };
  std::vector<Orphan> orphans;
  bool damaged = false;

  // One look at the folder serves both rounds below. Links are set apart:
  // none is followed, taken, moved or removed.
  std::vector<std::string> names;
  QStringList links;
  for (std::string& name : NamesIn(folder)) {
    if (IsLink(FromQtPath(FileIn(folder, name))))
      links << QString::fromStdString(name);
    else
      names.push_back(std::move(name));
  }
  if (IsLink(FromQtPath(old))) links << QFileInfo(old).fileName();

  for (const std::string& id : ClaimOrphanedCopies(names, writer_.id().toStdString(), locks)) {
    const QString path = FileIn(folder, RecoveryCopyName(id));
    if (!QFile::exists(path)) {  // its window removed it as it ended: the lock goes too
      locks.Release(id, true);
      continue;
    }
    std::optional<RecoveryCopy> copy;
    switch (ReadCopy(path, copy)) {
      case Found::Copy:
        orphans.push_back({id, std::move(*copy)});
        continue;
      case Found::Others:
        locks.Release(id, false);
        continue;
      case Found::Damaged:
        if (MoveAside(path, old)) damaged = true;
        locks.Release(id, !QFile::exists(path));
        continue;
    }
  }
  // Locks of windows that ended with nothing unsaved but without their
  // clean-up (a crash, a kill): taken, their window is gone.
  for (const std::string& id : LockedIdsWithoutCopy(names, writer_.id().toStdString()))
    if (locks.TryTake(id)) locks.Release(id, true);
  if (damaged)
    Prompts::error(window_, BoxText(QStringLiteral("壊れていて読めない復元用ファイルを '%1' に移しました")
                                        .arg(old)));
  if (!links.isEmpty())
    Prompts::error(window_, BoxText(QStringLiteral("復元用フォルダー '%1' のシンボリックリンク(%2)は、"
                                                   "たどらずにそのままにしました")
                                        .arg(folder, links.join(QStringLiteral(", ")))));

  std::stable_sort(orphans.begin(), orphans.end(),
                   [](const Orphan& a, const Orphan& b) { return a.copy.lastChange > b.copy.lastChange; });
  bool restored = false;
  for (const Orphan& orphan : orphans) {
    const QString path = FileIn(folder, RecoveryCopyName(orphan.id));
    if (restored) {  // one document per window: the rest wait for the next start
      locks.Release(orphan.id, false);
      continue;
    }
    bool gone = false;
    switch (Prompts::question(window_, Utf8(kSaveQuestionCaption), RestoreQuestion(orphan.copy))) {
      case Answer::Yes:
        if (restore_(orphan.copy.documentPath, orphan.copy.document)) {
          // The orphan goes only once this window's own copy holds it.
          gone = writer_.writeNow() && QFile::remove(path);
          restored = true;
        }
        break;
      case Answer::No:
        MoveAside(path, old);
        gone = !QFile::exists(path);
        break;
      case Answer::Cancel:
        break;
    }
    locks.Release(orphan.id, gone);
  }
}

}  // namespace kr::ui
