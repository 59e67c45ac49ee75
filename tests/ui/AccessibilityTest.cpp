// What a screen reader is told: every grid cell names its letter and its
// column, the averages name what they show and carry their value, and the
// dialogs' fields are named by their labels.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

TEST_F(MainWindowTest, EveryCellNamesItsLetterAndColumn) {
  Start();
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
  for (const auto& c : cases)
    EXPECT_EQ(AccessibleName(Cell(c.row, c.item)), QString::fromUtf8(c.name)) << c.name;
  // No two cells share a name.
  std::set<QString> names;
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) names.insert(AccessibleName(Cell(row, item)));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kRowCount * kItemCount));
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
  ResultSheet sheet;
  SubDialog common(sheet);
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
