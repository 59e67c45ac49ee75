// What screen readers see of the sheet: a table of 71 rows (the letters) and
// four columns (the items). Each cell is named after its letter and column
// ("ア 価格") and offers its text, as its value and as text. The editor is the
// one child of the cell it stands on.
#pragma once

#include <QString>

#include "sheet/Constants.h"

namespace kr::ui {

class SheetView;

// Makes Qt describe every SheetView and CellEditor this way; once is enough.
void InstallSheetAccessibility();

// Tells a screen reader that the editor now stands on the view's current
// cell, as a table view does when its current cell changes (only while the
// editor has the focus). Sent after the editor's own events of the move, it
// makes the cell what the reader presents.
void AnnounceCurrentCell(SheetView* view);
// Tells a screen reader that a cell's text changed from `before` to what the
// view shows now.
void AnnounceCellText(SheetView* view, int row, ItemKind item, const QString& before);
// Tells a screen reader that every cell may show another text now (an open),
// in one notice, as a table view tells it of its model's reset.
void AnnounceSheetReplaced(SheetView* view);

}  // namespace kr::ui
