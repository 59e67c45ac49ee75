// Keeps a recovery copy of a window's document while its sheet is modified
// (the document, ui/document, owns it and tells it of every change).
//
// The copy (the bytes a save would write, the document's path and the time
// of the last change; format in files/RecoveryCopy.h) lives in the recovery
// folder as <window id>.recovery, beside <window id>.lock, a lock the window
// holds for as long as it runs. It is written with the one atomic writer
// (platform/AtomicFile.h), owner-only, at most about once a second: the first
// change after a write starts a single-shot timer, and the copy is written
// when it fires. A copy replaces the last one only once every byte of it is
// on disk, so a full disk keeps the last good copy. The copy goes away as
// soon as the sheet is no longer modified, and when the window closes.
//
// The recovery folder is Kanaroll's own: it must be a folder, not a link to
// one elsewhere, and the copy and the lock are never links either.
//
// When copies cannot be kept (the folder cannot be used, a write fails), the
// writer says so once, naming the cause (copiesFailing); when they are kept
// again, it says that once too (copiesResumed). The offer of old copies at
// start is RecoveryOffer.h.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "sheet/ResultSheet.h"

namespace kr::ui {

class ProcessLock;

class RecoveryWriter : public QObject {
  Q_OBJECT
 public:
  // Whether the document is modified now (the document's own mark).
  using Modified = std::function<bool()>;

  static constexpr int kDefaultInterval = 1000;  // milliseconds

  // Makes the folder (owner-only) and takes this window's lock.
  RecoveryWriter(const ResultSheet& sheet, QString folder, Modified modified);
  // Removes this window's copy and lock.
  ~RecoveryWriter() override;

  // The per-user folder: "kanaroll/recovery" in the user's data folder
  // (~/.local/share or $XDG_DATA_HOME on Linux, %LOCALAPPDATA% on Windows).
  static QString defaultFolder();

  // What the document tells its writer: a change (the copy is written a
  // moment later), and the modified mark coming or going (gone, so is the
  // copy).
  void documentChanged();
  void modifiedChanged(bool modified);

  // Writes the copy now when the sheet is modified; whether one was written.
  bool writeNow();
  // Writes a copy of `document` under `path` now, whatever the sheet holds:
  // a save about to write a document in place keeps its new bytes safe
  // first. Whether every byte is on disk.
  bool keepSafe(const std::string& path, const Bytes& document);
  // Removes the copy; the next change writes a new one.
  void discard();
  // Makes the folder and takes the lock when they are not there yet; false
  // (said once, through copiesFailing) when the folder cannot be used.
  bool ready();

  // How long after the first change the copy is written (tests shorten it).
  void setInterval(int milliseconds) { timer_.setInterval(milliseconds); }
  int copiesWritten() const { return copiesWritten_; }
  // Whether a change is waiting for its copy (the timer runs).
  bool writePending() const { return timer_.isActive(); }
  // Whether copies are failing now (the player has been told).
  bool failing() const { return failing_; }

  const QString& folder() const { return folder_; }
  QString oldFolder() const;
  const QString& id() const { return id_; }
  QString copyPath() const;
  QString lockPath() const;

 signals:
  // The player's changes are no longer kept safe; `message` says which part
  // failed (the recovery copy, not the document) and why.
  void copiesFailing(const QString& message);
  // They are kept safe again.
  void copiesResumed(const QString& message);

 private:
  bool write(const std::string& path, const Bytes& document);
  void failed(const QString& cause);
  void succeeded();

  const ResultSheet& sheet_;
  QString folder_;
  Modified modified_;
  QString id_;
  std::unique_ptr<ProcessLock> lock_;
  QTimer timer_;
  int copiesWritten_ = 0;
  bool failing_ = false;
};

}  // namespace kr::ui
