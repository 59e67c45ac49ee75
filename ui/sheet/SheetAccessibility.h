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

namespace kr::ui {

// Makes Qt describe every SheetView and CellEditor this way; once is enough.
// The view tells readers of its changes through Qt's accessibility events
// (ui/sheet/ReaderEvents.h), as Qt's item views do; these interfaces answer
// what readers then ask.
void InstallSheetAccessibility();

}  // namespace kr::ui
