// The keys that move through the sheet: each goes where the help's table of
// keys says, Tab leaves the grid at either end, and the table names every
// key the sheet takes for a move and no other.
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include "tests/ui/MainWindowFixture.h"

namespace kr::ui::test {
namespace {

// The first cells of the rows of the help's table of keys: each key's
// name, without what follows it in brackets ("Down（↓）" is "Down").
QStringList HelpKeyNames() {
  QFile file(QStringLiteral(KANAROLL_HELP_SOURCE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString page = QString::fromUtf8(file.readAll());
  const qsizetype start = page.indexOf(QStringLiteral("name=\"keys\""));
  if (start < 0) return {};
  const QString table = page.mid(start, page.indexOf(QStringLiteral("</table>"), start) - start);
  const QRegularExpression firstCell(QStringLiteral("<tr><td>(.*?)</td>"));
  QStringList names;
  for (const auto& row : firstCell.globalMatch(table)) names << row.captured(1).section(QStringLiteral("（"), 0, 0).trimmed();
  return names;
}

TEST(SheetKeysTest, TheHelpsTableNamesEveryKeyTheSheetMovesWith) {
  const QStringList help = HelpKeyNames();
  ASSERT_FALSE(help.isEmpty()) << "no table of keys in " << KANAROLL_HELP_SOURCE;
  QStringList keys;
  for (const QKeyCombination key : SheetView::MoveKeys()) keys << QKeySequence(key).toString(QKeySequence::PortableText);
  EXPECT_GE(keys.size(), 8);
  for (const QString& key : keys) EXPECT_TRUE(help.contains(key)) << key.toStdString() << " is not in the help";
  for (const QString& name : help) EXPECT_TRUE(keys.contains(name)) << "the help lists " << name.toStdString();
}

// Every key of the table takes the editor where the help says; the arrows
// keep within the grid, Tab goes on to the buttons past either end.
TEST_F(MainWindowTest, EachMoveKeyGoesWhereTheHelpSays) {
  Start();
  Sheet().SetItem(5, ItemKind::Debut, "2-3");
  const struct {
    CellPosition from;
    int caret;  // -1: the text selected, as after a move
    QKeyCombination key;
    CellPosition to;
  } cases[] = {
      {{5, ItemKind::Debut}, -1, Qt::Key_Tab, {5, ItemKind::FirstSP}},
      {{5, ItemKind::FirstSP}, -1, Qt::Key_Tab, {6, ItemKind::Price}},
      {{6, ItemKind::Price}, -1, Qt::SHIFT | Qt::Key_Tab, {5, ItemKind::FirstSP}},
      {{5, ItemKind::Debut}, 1, Qt::Key_Down, {6, ItemKind::Debut}},
      {{19, ItemKind::ST}, -1, Qt::Key_Down, {20, ItemKind::ST}},
      {{59, ItemKind::Price}, -1, Qt::Key_Down, {60, ItemKind::Price}},
      {{60, ItemKind::Price}, -1, Qt::Key_Up, {59, ItemKind::Price}},
      {{5, ItemKind::Debut}, 1, Qt::Key_Up, {4, ItemKind::Debut}},
      {{5, ItemKind::Debut}, 3, Qt::Key_Right, {5, ItemKind::FirstSP}},
      {{5, ItemKind::Debut}, 2, Qt::Key_Right, {5, ItemKind::Debut}},
      {{5, ItemKind::Debut}, 0, Qt::Key_Left, {5, ItemKind::ST}},
      {{5, ItemKind::Debut}, 1, Qt::Key_Left, {5, ItemKind::Debut}},
      {{5, ItemKind::Price}, 0, Qt::Key_Left, {4, ItemKind::FirstSP}},
      {{5, ItemKind::Debut}, 1, Qt::CTRL | Qt::Key_Home, {0, ItemKind::Price}},
      {{5, ItemKind::Debut}, 1, Qt::CTRL | Qt::Key_End, {70, ItemKind::FirstSP}},
      {{0, ItemKind::Price}, -1, Qt::Key_Up, {0, ItemKind::Price}},
      {{0, ItemKind::Price}, -1, Qt::Key_Left, {0, ItemKind::Price}},
      {{70, ItemKind::FirstSP}, -1, Qt::Key_Down, {70, ItemKind::FirstSP}},
      {{70, ItemKind::FirstSP}, -1, Qt::Key_Right, {70, ItemKind::FirstSP}},
  };
  for (const auto& c : cases) {
    CellEditor* editor = Cell(c.from.row, c.from.item);
    SCOPED_TRACE(::testing::Message() << "from row " << c.from.row << " item " << static_cast<int>(c.from.item)
                                      << ", caret " << c.caret << ", "
                                      << QKeySequence(c.key).toString().toStdString());
    if (c.caret < 0)
      editor->selectAll();
    else
      editor->setCursorPosition(c.caret);
    QTest::keyClick(editor, c.key.key(), c.key.keyboardModifiers());
    EXPECT_EQ(View()->current(), c.to);
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    // Where the caret stayed it moved in the text as usual.
    if (c.to == c.from && c.caret > 0) EXPECT_NE(editor->cursorPosition(), c.caret);
  }
  // Tab past either end goes on to the buttons.
  QTest::keyClick(Cell(70, ItemKind::FirstSP), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->copyButton());
  QTest::keyClick(Cell(0, ItemKind::Price), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), window->macroButton());
}

}  // namespace
}  // namespace kr::ui::test
