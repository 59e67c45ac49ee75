/*
 * Turns changes in the sheet's view into Qt accessibility events. Each announcement returns at
 * once when accessibility is inactive, so no interface is looked up and no text compared for
 * nobody. Focus and reset events name the view itself, while caret and text events carry the
 * cell's own interface, found through the view's table. Events live on the stack, since
 * updateAccessibility() delivers them before it returns.
 */
#include "ui/sheet/ReaderEvents.h"

#include <QAccessible>
#include <QLineEdit>
#include <QWidget>

namespace kr::ui {

// Must match how the table splits an index in child(): with four columns, row 2 and column 3 give
// 11.
int CellIndex(int row, ItemKind item) { return row * kItemCount + static_cast<int>(item); }

QAccessibleInterface* CellInterface(QWidget* view, int row, ItemKind item) {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
  if (!table || !table->tableInterface()) return nullptr;
  return table->tableInterface()->cellAt(row, static_cast<int>(item));
}

void AnnounceCurrentCell(QWidget* view, int row, ItemKind item) {
  if (!QAccessible::isActive()) return;
  // The event carries the view and a child index; Qt finds the cell by asking the view's interface
  // for that child.
  QAccessibleEvent event(view, QAccessible::Focus);
  event.setChild(CellIndex(row, item));
  QAccessible::updateAccessibility(&event);
}

void AnnounceCaret(QWidget* view, int row, ItemKind item, const QLineEdit& editor, bool selectionChanged) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* cell = CellInterface(view, row, item);
  if (!cell) return;
  // As a line edit tells it: a change of the selection carries the caret,
  // and a move of the caret alone is told when nothing is selected.
  if (selectionChanged) {
    QAccessibleTextSelectionEvent event(cell, editor.selectionStart(), editor.selectionEnd());
    // The caret may stand at either end of the selection: "abc" selected backwards leaves it at 0,
    // not 3.
    event.setCursorPosition(editor.cursorPosition());
    QAccessible::updateAccessibility(&event);
  } else if (!editor.hasSelectedText()) {
    QAccessibleTextCursorEvent event(cell, editor.cursorPosition());
    QAccessible::updateAccessibility(&event);
  }
}

void AnnounceCellText(QWidget* view, int row, ItemKind item, const QString& before, const QString& now) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* cell = CellInterface(view, row, item);
  if (!cell) return;
  // Only what changed, where it did: a character typed is an insertion of
  // that character, not the whole text replaced.
  qsizetype start = 0;
  while (start < before.size() && start < now.size() && before[start] == now[start]) ++start;
  qsizetype end = 0;
  // The common tail must stop where the common head ended, or a repeated character counts twice:
  // from "11" to "1" the head takes one, the tail none, and "1" is removed at 1. From "120" to
  // "1250" the head is "12", the tail "0", and "5" is inserted at 2.
  while (end < before.size() - start && end < now.size() - start &&
         before[before.size() - 1 - end] == now[now.size() - 1 - end])
    ++end;
  const QString removed = before.mid(start, before.size() - start - end);
  const QString inserted = now.mid(start, now.size() - start - end);
  const int at = static_cast<int>(start);
  // Asked of the cell, not of an editor: it is 0 when the editor stands elsewhere.
  const int caret = cell->textInterface()->cursorPosition();
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(cell, at, inserted);
    event.setCursorPosition(caret);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(cell, at, removed);
    event.setCursorPosition(caret);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(cell, at, removed, inserted);
    event.setCursorPosition(caret);
    QAccessible::updateAccessibility(&event);
  }
}

void AnnounceSheetReplaced(QWidget* view) {
  if (!QAccessible::isActive()) return;
  QAccessibleTableModelChangeEvent event(view, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&event);
}

}  // namespace kr::ui
