// The open document: the sheet, the history of its changes, its modified
// mark and its recovery copy, kept together.
//
// The sheet holds the bytes; everything else follows its change notices:
// - the history records each change as a step (not while the sheet is
//   loading);
// - the modified mark is the history's: the document is modified whenever
//   the undo stack stands anywhere but at its clean state (QUndoStack's
//   cleanChanged sets it, and nothing else does);
// - the recovery copy is written after every change and goes as soon as the
//   document is no longer modified;
// - itemChanged() tells the window which cell changed, so that its cells and
//   the live statistics follow.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "sheet/ResultSheet.h"
#include "ui/recovery/RecoveryWriter.h"
#include "ui/sheet/SheetHistory.h"

namespace kr::ui {

class Document : public QObject {
  Q_OBJECT
 public:
  explicit Document(QObject* parent = nullptr);
  ~Document() override;

  ResultSheet& sheet() { return sheet_; }
  const ResultSheet& sheet() const { return sheet_; }
  SheetHistory& history() { return history_; }

  // Keeps a recovery copy in `folder` while the document is modified.
  void keepRecoveryCopies(const QString& folder);
  RecoveryWriter* recoveryWriter() const { return recovery_.get(); }

  // A whole document went into the sheet: the history starts afresh and the
  // document is modified until markSaved().
  void replaced() { history_.startAfresh(); }
  // The sheet now holds just what its file holds.
  void markSaved();

  // The common-part dialog is shown and closed: its changes in between are
  // one step, and closing it leaves the document modified even when it
  // changed nothing.
  void commonPartDialogShown() { history_.startCommonPartRun(); }
  void commonPartDialogClosed();

  // How many changes the document has seen: a decision taken about the
  // changes at one count (a session end's approval) no longer holds once it
  // has moved on.
  unsigned long long changes() const { return changes_; }

 signals:
  // A cell's text changed (also while the sheet is loading).
  void itemChanged(int row, ItemKind item);
  void modifiedChanged(bool modified);

 private:
  void changed();

  ResultSheet sheet_;
  SheetHistory history_;
  unsigned long long changes_ = 0;
  // After the sheet: it reads the sheet until it goes.
  std::unique_ptr<RecoveryWriter> recovery_;
};

}  // namespace kr::ui
