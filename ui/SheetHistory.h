// Undo and redo for the whole sheet: the cells' texts and the common part.
//
// Each change is recorded after it was made, with the text before it:
// - a run of typing in one cell is one step (it ends when another step is
//   recorded, when the editor leaves the cell, or when the cell is emptied,
//   which is a step of its own);
// - a paste, a cut, a guided-entry answer and every other write is a step;
// - the common part's changes while its dialog is shown once are one step.
// Undo and redo write through the sheet, so the cells, the averages and the
// recovery copy follow as for any change. Back at the state the document
// was last opened or saved in, the sheet is no longer modified.
#pragma once

#include <QObject>
#include <QUndoStack>
#include <functional>

#include "sheet/ResultSheet.h"
#include "ui/CellEditor.h"

namespace kr::ui {

class SheetHistory : public QObject {
  Q_OBJECT
 public:
  // `writeItem` and `writeCommonPart` apply an undone or redone text.
  SheetHistory(ResultSheet& sheet, std::function<void(int row, ItemKind item, const Bytes& text)> writeItem,
               QObject* parent = nullptr);

  QUndoStack& stack() { return stack_; }
  // Whether a change reaching the sheet now comes from an undo or redo (and
  // must not be recorded again).
  bool replaying() const { return replaying_; }

  void recordItem(int row, ItemKind item, Bytes before, Bytes after, EditKind kind);
  // `showing` tells the showings of the common-part dialog apart.
  void recordCommonPart(Bytes before, Bytes after, int showing);
  // The typing run in progress ends (the editor left its cell).
  void endTypingRun() { runOpen_ = false; }

  // A document was opened or restored: the history starts afresh. Until
  // markSaved(), no state of it counts as saved.
  void startAfresh();
  // The sheet now equals its file (after an open or a save).
  void markSaved();

  void undo();
  void redo();

 signals:
  // After an undo or redo: the cell it changed (row -1 for the common part).
  void replayed(int row, ItemKind item);

 private:
  class ItemStep;
  class CommonPartStep;
  void push(QUndoCommand* step);
  void replay(bool (QUndoStack::*can)() const, void (QUndoStack::*step)());
  void afterReplay(int row, ItemKind item);

  ResultSheet& sheet_;
  std::function<void(int, ItemKind, const Bytes&)> writeItem_;
  QUndoStack stack_;
  bool replaying_ = false;
  bool runOpen_ = false;
  int lastRow_ = -1;
  ItemKind lastItem_ = ItemKind::Price;
};

}  // namespace kr::ui
