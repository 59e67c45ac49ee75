// The open document: the sheet, the history of its changes, its modified
// mark and its recovery copy, kept together.
//
// The sheet holds the bytes; the player's changes go into it through the
// history, and everything else follows its notices:
// - the modified mark is the history's: the document is modified whenever
//   the undo stack stands anywhere but at its clean state;
// - a whole document going into the sheet (an open, a restored copy) starts
//   the history afresh;
// - the recovery copy is written after every change and goes as soon as the
//   document is no longer modified (QUndoStack's cleanChanged says when).
// The views of the sheet and its statistics listen to the sheet themselves.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "sheet/ResultSheet.h"
#include "ui/recovery/RecoveryWriter.h"
#include "ui/sheet/SheetHistory.h"

namespace kr::ui {

class Document : public QObject, private ResultSheet::Listener {
  Q_OBJECT
 public:
  explicit Document(QObject* parent = nullptr);
  ~Document() override;

  ResultSheet& sheet() { return sheet_; }
  const ResultSheet& sheet() const { return sheet_; }
  SheetHistory& history() { return history_; }

  // Whether the document differs from its file (Modified).
  bool modified() const { return !history_.stack().isClean(); }

  // Keeps a recovery copy in `folder` while the document is modified.
  void keepRecoveryCopies(const QString& folder);
  RecoveryWriter* recoveryWriter() const { return recovery_.get(); }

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

 private:
  void ItemChanged(int, ItemKind, const Bytes&) override { changed(); }
  void CommonPartChanged(const Bytes&) override { changed(); }
  void SheetReplaced() override;
  void changed();

  ResultSheet sheet_;
  SheetHistory history_;
  unsigned long long changes_ = 0;
  // After the sheet: it reads the sheet until it goes.
  std::unique_ptr<RecoveryWriter> recovery_;
};

}  // namespace kr::ui
