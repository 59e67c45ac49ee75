// What screen readers see of the sheet: a table of 71 rows (the letters) and
// four columns (the items). Each cell is an entry field named after its
// letter and column ("ア 価格") that offers its text, as its value and as
// text; a highlighted price says so in its description. The cell the editor
// stands on is the field the player edits: its text, caret and selection
// are the editor's, and it tells the reader of each change made in it.
//
// The editor has no place of its own in what readers see. As a line edit it
// would tell of every move (its text set anew: the old cell's text deleted,
// the new one's inserted, before the move itself), and a reader that
// follows the cell would drop its caret, which moves in another object.
// Qt hands an event on to the platform only when the interface it concerns
// is valid (QAccessibleEvent::accessibleInterface() is null otherwise, and
// both the AT-SPI and the UI Automation bridge drop an event without one):
// the editor's interface is not valid, so nothing of the line edit's own
// reaches a reader, and the cell tells the reader instead.
#pragma once

#include <QString>

#include "sheet/Constants.h"

namespace kr::ui {

class SheetView;

// Makes Qt describe every SheetView and CellEditor this way; once is enough.
void InstallSheetAccessibility();

// Tells a screen reader that the editor now stands on the view's current
// cell, as a table view does when its current cell changes (only while the
// editor has the focus).
void AnnounceCurrentCell(SheetView* view);
// Tells a screen reader that the player moved the caret in the current
// cell, or changed its selection (`selectionChanged`).
void AnnounceCaret(SheetView* view, bool selectionChanged);
// Tells a screen reader that a cell's text changed from `before` to what the
// view shows now: the characters that went and came, where they did.
void AnnounceCellText(SheetView* view, int row, ItemKind item, const QString& before);
// Tells a screen reader that every cell may show another text now (an open),
// in one notice, as a table view tells it of its model's reset.
void AnnounceSheetReplaced(SheetView* view);

}  // namespace kr::ui
