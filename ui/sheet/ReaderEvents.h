// What the sheet's view tells screen readers, as Qt's item views do: Qt
// accessibility events about the table and its cells, sent only while a
// reader listens. The interfaces that answer a reader's questions about the
// same cells are in ui/sheet/SheetAccessibility.h; these events name the
// cells by their place in the table, so the view needs nothing of those.
#pragma once

#include <QString>

#include "sheet/Items.h"

class QAccessibleInterface;
class QLineEdit;
class QWidget;

namespace kr::ui {

// The index of a cell among the table's children: row by row, four items a row.
int CellIndex(int row, ItemKind item);
// A cell of the table that `view` is, as readers see it (null when Qt has no
// table for it).
QAccessibleInterface* CellInterface(QWidget* view, int row, ItemKind item);

// The editor now stands on this cell and has the focus, as a table view
// tells it when its current cell changes.
void AnnounceCurrentCell(QWidget* view, int row, ItemKind item);
// The player moved the caret in the current cell, or changed its selection
// (`selectionChanged`); `editor` is the one on it.
void AnnounceCaret(QWidget* view, int row, ItemKind item, const QLineEdit& editor, bool selectionChanged);
// A cell's text changed from `before` to `now`: the characters that went and
// came, where they did.
void AnnounceCellText(QWidget* view, int row, ItemKind item, const QString& before, const QString& now);
// Every cell may show another text now (an open), in one notice, as a table
// view tells it of its model's reset.
void AnnounceSheetReplaced(QWidget* view);

}  // namespace kr::ui
