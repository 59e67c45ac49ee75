/*
 * Derives a cell's spoken name and its tool tip from the row, item and text alone, keeping no
 * state.
 */
#include "ui/sheet/CellLabels.h"

#include <QTextDocument>

#include "ui/platform/Cp932.h"

namespace kr::ui {

QString CellName(int row, ItemKind item) {
  const std::string_view name = ItemName(item);
  return FromCp932(LetterOf(row)) + QLatin1Char(' ') +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString CellToolTip(ItemKind item, const QString& text) {
  if (!IsWeekItem(item) || text.isEmpty()) return QString();
  // Escapes markup characters, so a typed "<b>" shows as those three characters.
  return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

}  // namespace kr::ui
