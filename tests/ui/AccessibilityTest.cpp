// What a screen reader is told: every grid cell names its letter and its
// column, the averages name what they show and carry their value, and the
// dialogs' fields are named by their labels.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <set>

#include "tests/ui/MainWindowFixture.h"
#include "ui/OptionDialog.h"
#include "ui/SubDialog.h"

namespace kr::ui::test {
namespace {

QString AccessibleText(QWidget* widget, QAccessible::Text kind) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(kind) : QStringLiteral("<no interface>");
}
QString AccessibleName(QWidget* widget) { return AccessibleText(widget, QAccessible::Name); }

// The grid is a table of 71 rows and four columns; each cell tells its
// letter and column, its text, that it can be edited and whether it has the
// focus.
TEST_F(MainWindowTest, TheGridIsATableOfNamedEditableCells) {
  Start();
  QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(View());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->role(), QAccessible::Table);
  QAccessibleTableInterface* table = sheet->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 71);
  EXPECT_EQ(table->columnCount(), 4);
  EXPECT_EQ(sheet->childCount(), 284);
  EXPECT_EQ(table->columnDescription(2), QStringLiteral("デビューOK週"));
  auto cellAt = [&](int row, ItemKind item) { return table->cellAt(row, static_cast<int>(item)); };

  struct {
    int row;
    ItemKind item;
    const char* name;
  } cases[] = {
      {0, ItemKind::Price, "ア 価格"},         {0, ItemKind::ST, "ア 放牧耐え回数"},
      {0, ItemKind::Debut, "ア デビューOK週"}, {0, ItemKind::FirstSP, "ア 初SPコメ週"},
      {10, ItemKind::Price, "ガ 価格"},        {20, ItemKind::ST, "ザ 放牧耐え回数"},
      {70, ItemKind::Debut, "ヴ デビューOK週"}, {70, ItemKind::FirstSP, "ヴ 初SPコメ週"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* cell = cellAt(c.row, c.item);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_TRUE(cell->state().editable);
    EXPECT_EQ(cell->parent(), sheet);
    EXPECT_EQ(sheet->indexOfChild(cell), c.row * 4 + static_cast<int>(c.item));
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
    // Where the cell is on the screen, and the cell found there.
    const QRect rect = cell->rect();
    EXPECT_EQ(rect.size(), SheetView::CellRect(c.row, c.item).size());
    EXPECT_EQ(sheet->childAt(rect.center().x(), rect.center().y()), cell);
    // The editor standing on the cell is named after it as well.
    EXPECT_EQ(AccessibleName(Cell(c.row, c.item)), QString::fromUtf8(c.name));
  }
  // No two cells share a name; the same cell is always the same object.
  std::set<QString> names;
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) names.insert(cellAt(row, item)->text(QAccessible::Name));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kRowCount * kItemCount));
  EXPECT_EQ(cellAt(5, ItemKind::ST), cellAt(5, ItemKind::ST));

  // The value is what the cell shows; the focus is where the editor is.
  Sheet().SetItem(3, ItemKind::Debut, "\x82\x53\x8C\x8E");  // ４月
  EXPECT_EQ(cellAt(3, ItemKind::Debut)->text(QAccessible::Value), QStringLiteral("４月"));
  TypeText(Cell(4, ItemKind::Price), QStringLiteral("120"));
  EXPECT_EQ(cellAt(4, ItemKind::Price)->text(QAccessible::Value), QStringLiteral("120"));
  EXPECT_TRUE(cellAt(4, ItemKind::Price)->state().focused);
  EXPECT_FALSE(cellAt(3, ItemKind::Debut)->state().focused);
  EXPECT_EQ(sheet->focusChild(), cellAt(4, ItemKind::Price));
  window->copyButton()->setFocus();
  EXPECT_FALSE(cellAt(4, ItemKind::Price)->state().focused);
}

TEST_F(MainWindowTest, AveragesNameWhatTheyShowAndCarryTheirValue) {
  Start();
  EXPECT_EQ(AccessibleName(window->priceLabel()), QStringLiteral("平均価格"));
  EXPECT_EQ(AccessibleName(window->stLabel()), QStringLiteral("平均放牧耐え回数"));
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("120"));
  TypeText(Cell(1, ItemKind::Price), QStringLiteral("110"));
  TypeText(Cell(0, ItemKind::ST), QStringLiteral("3"));
  EXPECT_EQ(AccessibleText(window->priceLabel(), QAccessible::Description), QStringLiteral("115"));
  EXPECT_EQ(AccessibleText(window->stLabel(), QAccessible::Description), QStringLiteral("3"));
  EXPECT_EQ(AccessibleName(window->priceLabel()), QStringLiteral("平均価格"));
}

TEST(DialogAccessibilityTest, FieldsAreNamedByTheirLabels) {
  Document document;
  SubDialog common(document);
  Settings settings;
  OptionDialog options(settings, nullptr);
  struct {
    QWidget* dialog;
    const char* field;
    const char* name;
  } cases[] = {
      {&common, "Edit1", "配合"},
      {&common, "Edit2", "だいたいの馬体重"},
      {&common, "Memo1", "備考とか適当にメモる所"},
      {&options, "edtLatitudePrice", "万落ちまで"},
      {&options, "HighlightColor", "強調表示色"},
  };
  for (const auto& c : cases) {
    auto* field = c.dialog->findChild<QWidget*>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr) << c.field;
    EXPECT_EQ(AccessibleName(field), QString::fromUtf8(c.name)) << c.field;
  }
  // Labels that stand for a field are its buddies.
  for (const char* label : {"Label1", "Label2", "Label3"})
    EXPECT_NE(common.findChild<QLabel*>(QLatin1String(label))->buddy(), nullptr) << label;
  EXPECT_EQ(options.findChild<QLabel*>(QStringLiteral("Label1"))->buddy(),
            options.findChild<QLineEdit*>(QStringLiteral("edtLatitudePrice")));
}

}  // namespace
}  // namespace kr::ui::test
