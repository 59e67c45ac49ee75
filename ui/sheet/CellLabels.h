// What the sheet says about a cell besides its text, the same wherever the
// cell is shown (painted by the view or under the editor).
#pragma once

#include <QString>

#include "sheet/Constants.h"
#include "sheet/ResultSheet.h"

namespace kr::ui {

// The cell's name for screen readers: its row's letter and its column as
// the prompts name it, "ア 価格".
QString CellName(int row, ItemKind item);
// What a reader hears of a cell besides its name and text: that a price is
// highlighted ("最高値付近", near the best price), or nothing.
QString CellDescription(ItemKind item, bool highlighted);
// What a reader is told after an undo (`undone`) or a redo that changed a
// cell to `text`: what was done, the cell, its text now and its
// description, "元に戻しました。ア 価格 120 最高値付近" ("空欄" for an empty
// cell); row -1 stands for the common part.
QString ReplayNotice(bool undone, int row, ItemKind item, const QString& text, bool highlighted);
// The tool tip of a cell showing `text`: a week's whole text, however narrow
// the cell, as typed (markup and blanks included); none for numbers or an
// empty week.
QString CellToolTip(ItemKind item, const QString& text);

// The most of one cell's text the sheet decodes and shows (the cell, its tip,
// a screen reader's value): far wider than any screen in one line, far
// shorter than what a damaged or hostile document may hold in one cell (up to
// the document's 64 MiB).
inline constexpr qsizetype kMostShownCharacters = 4096;
// A cell's bytes as the sheet shows them: decoded whole, or, for a text longer
// than kMostShownCharacters, only its start, followed by "…".
QString ShownText(const Bytes& bytes);
// The start of a shown text that a line `width` pixels wide can hold, whatever
// the font: no visible character is narrower than a pixel, and the few that
// take no room (marks, joiners) are given as much again. A surrogate pair is
// never split. Laying out only this costs what the cell shows.
QString ShownPart(const QString& text, int width);

}  // namespace kr::ui
