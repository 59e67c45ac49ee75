// Keeps a recovery copy of a window's document while its sheet is modified
// (the document, ui/Document, tells it of every change), and at start offers
// the copies of windows that ended without saving.
//
// The copy (the bytes a save would write, the document's path and the time
// of the last change; format in files/RecoveryCopy.h) lives in the recovery
// folder as <window id>.recovery, beside <window id>.lock, a lock the window
// holds for as long as it runs. It is written atomically, owner-only, at most
// about once a second: the first change after a write starts a single-shot
// timer, and the copy is written when it fires. It goes away as soon as the
// sheet is no longer modified, and when the window closes.
//
// A copy whose lock no running process holds is an orphan: its window ended
// without saving. Each orphan is offered in a question (newest first); はい
// puts it into the sheet, いいえ moves it aside into old/ (the ten most recent
// moved-aside copies are kept), キャンセル leaves it for the next start. Once
// one copy has been restored, the others wait for the next start. A damaged
// copy is moved aside as well, with one message for all of them. A lock
// without a copy that no running window holds is removed.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sheet/ResultSheet.h"

class QWidget;

namespace kr::ui {

class ProcessLock;

class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  // Puts a document's bytes into the sheet under its path, modified
  // (FileCommands::Restore); false when the bytes are no document.
  using Restore = std::function<bool(const std::string& path, std::string_view document)>;
  // Whether the document is modified now (the document's own mark).
  using Modified = std::function<bool()>;

  static constexpr int kDefaultInterval = 1000;  // milliseconds

  // Makes the folder (owner-only) and takes this window's lock. `window`
  // is the parent of the questions and messages.
  RecoveryKeeper(QWidget* window, const ResultSheet& sheet, QString folder, Restore restore, Modified modified);
  // Removes this window's copy and lock.
  ~RecoveryKeeper() override;

  // The per-user folder: "kanaroll/recovery" in the user's data folder
  // (~/.local/share or $XDG_DATA_HOME on Linux, %LOCALAPPDATA% on Windows).
  static QString defaultFolder();

  // At start: offers the orphaned copies (see above).
  void offerOrphanedCopies();

  // What the document tells its keeper: a change (the copy is written a
  // moment later), and the modified mark coming or going (gone, so is the
  // copy).
  void documentChanged();
  void modifiedChanged(bool modified);

  // Writes the copy now when the sheet is modified; whether one was written.
  bool writeNow();
  // Removes the copy; the next change writes a new one.
  void discard();

  // How long after the first change the copy is written (tests shorten it).
  void setInterval(int milliseconds) { timer_.setInterval(milliseconds); }
  int copiesWritten() const { return copiesWritten_; }
  // Whether a change is waiting for its copy (the timer runs).
  bool writePending() const { return timer_.isActive(); }

  const QString& folder() const { return folder_; }
  QString oldFolder() const;
  const QString& id() const { return id_; }
  QString copyPath() const;
  QString lockPath() const;

 private:
  // Makes the folder and takes the lock when they are not there yet.
  bool ready();
  // Moves a copy into old/ and deletes the moved-aside copies beyond ten.
  void moveAside(const QString& copy);
  // The first failure of a run is reported; later ones are not repeated.
  void reportWriteFailure(const QString& path);

  QWidget* window_;
  const ResultSheet& sheet_;
  QString folder_;
  Restore restore_;
  Modified modified_;
  QString id_;
  std::unique_ptr<ProcessLock> lock_;
  QTimer timer_;
  int copiesWritten_ = 0;
  bool failureReported_ = false;
};

}  // namespace kr::ui
