// Undo and redo for the whole sheet: the cells' texts and the common part.
//
// Every change the player makes goes into the sheet through here, and its
// step is pushed where the change is made, with what the cell held before
// (as in Qt's undo framework): the history keeps no copy of the sheet. Each
// change is a step:
// - a run of typing in one cell is one step (it ends when another step is
//   recorded, when the editor leaves the cell, or when the cell is emptied,
//   which is a step of its own);
// - a paste, a cut, a guided-entry answer and every other edit is a step;
// - the common part's changes during one run of its dialog are one step.
// A run that comes back to where it began ("5", type 6, Backspace) leaves no
// step: nothing is there to undo.
// Undo and redo write through the sheet, so everything that follows the
// sheet follows them as any change. A sheet replaced as a whole (an open)
// is no step: the history then starts afresh. The stack's clean state is the
// state the document was last opened or saved in.
#pragma once

#include <QObject>
#include <QUndoStack>

#include "sheet/ResultSheet.h"
#include "ui/sheet/CellEditor.h"

namespace kr::ui {

class SheetHistory : public QObject {
  Q_OBJECT
 public:
  explicit SheetHistory(ResultSheet& sheet, QObject* parent = nullptr);

  QUndoStack& stack() { return stack_; }
  const QUndoStack& stack() const { return stack_; }

  // Writes an edit of a cell into the sheet as a step of its kind (a run of
  // typing in one cell merges into one step). A text equal to the cell's is
  // no edit.
  void edit(int row, ItemKind item, Bytes text, EditKind kind);
  // Writes the common part (its three fields joined) as a step; within a run
  // of its dialog the changes merge into one.
  void editCommonPart(Bytes text);
  // The typing run in progress ends (the editor left its cell).
  void endTypingRun() { runOpen_ = false; }
  // The common part's changes from here until endCommonPartRun() are one step.
  void startCommonPartRun();
  void endCommonPartRun() { commonRun_ = 0; }

  // A whole document went into the sheet: the history starts afresh, and
  // until markSaved() no state of it counts as saved.
  void startAfresh();
  // The sheet now equals its file (after an open or a save).
  void markSaved();
  // No state of the history equals the file any longer: the document stays
  // modified, whatever is undone, until it is saved.
  void forgetSavedState() { stack_.resetClean(); }

  void undo();
  void redo();

 signals:
  // After an undo (`undone`) or a redo: the cell it changed (row -1 for the
  // common part).
  void replayed(int row, ItemKind item, bool undone);

 private:
  class Step;
  class ItemStep;
  class CommonPartStep;

  ResultSheet& sheet_;
  QUndoStack stack_;
  bool runOpen_ = false;
  int commonRun_ = 0;  // the common part's run in progress, 0 for none
  int commonRuns_ = 0;
};

}  // namespace kr::ui
