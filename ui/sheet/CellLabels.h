// What the sheet says about a cell besides its text, the same wherever the
// cell is shown (painted by the view or under the editor).
#pragma once

#include <QString>

#include "sheet/Constants.h"

namespace kr::ui {

// The cell's name for screen readers: its row's letter and its column as
// the prompts name it, "ア 価格".
QString CellName(int row, ItemKind item);
// The tool tip of a cell showing `text`: a week's whole text, however narrow
// the cell, as typed (markup and blanks included); none for numbers or an
// empty week.
QString CellToolTip(ItemKind item, const QString& text);

}  // namespace kr::ui
