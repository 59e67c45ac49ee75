// Qt's own dialogs and menus speak Japanese, from the translation built into
// the program: the same words on every machine, Windows included, which has
// no Qt translations of its own. The application object of the widget tests
// is the program's, so it loads the translation as the program does.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "tests/ui/MainWindowFixture.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {
namespace {

using test::WhenModal;

template <typename W>
QStringList TextsOf(const QWidget* parent) {
  QStringList texts;
  for (const W* widget : parent->findChildren<W*>())
    if (widget->isVisibleTo(parent) && !widget->text().isEmpty()) texts << widget->text();
  return texts;
}

TEST(QtTexts, TheColourChooserIsJapanese) {
  Prompts::reset();
  QString title;
  QStringList buttons, labels;
  WhenModal([&](QWidget* modal) {
    ASSERT_TRUE(qobject_cast<QColorDialog*>(modal));
    title = modal->windowTitle();
    buttons = TextsOf<QPushButton>(modal);
    labels = TextsOf<QLabel>(modal);
    QPushButton* cancel = nullptr;
    for (auto* button : modal->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("キャンセル")) cancel = button;
    ASSERT_TRUE(cancel);
    cancel->click();
  });
  EXPECT_EQ(Prompts::chooseColor(nullptr, Qt::red), std::nullopt);

  EXPECT_EQ(title, QStringLiteral("色を選択"));
  for (const char* text : {"OK", "キャンセル", "カスタムカラーに追加(&A)"})
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(text))) << text << " in " << buttons.join('|').toStdString();
  for (const char* text : {"基本カラー(&B)", "カスタムカラー(&C)", "色相(&E):", "赤(&R):"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text << " in " << labels.join('|').toStdString();
  for (const char* english : {"Cancel", "&Basic colors", "&Custom colors", "&Add to Custom Colors"})
    EXPECT_FALSE(buttons.contains(QLatin1String(english)) || labels.contains(QLatin1String(english))) << english;
}

}  // namespace
}  // namespace kr::ui

namespace kr::ui::test {
namespace {

// The context menu of the sheet's editor: Qt's entries in Japanese, led by
// the sheet's own undo and redo.
TEST_F(MainWindowTest, TheCellEditorsContextMenuIsJapanese) {
  Start();
  TypeText(Cell(0, ItemKind::Debut), QStringLiteral("12"));
  Editor()->selectAll();

  // The field shows its menu as a popup and returns.
  const QPoint centre = Editor()->rect().center();
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, centre, Editor()->mapToGlobal(centre));
  QApplication::sendEvent(Editor(), &menuKey);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  QStringList entries;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) entries << action->text().section(QLatin1Char('\t'), 0, 0);
  menu->close();

  EXPECT_EQ(entries.join(QLatin1Char('|')).toStdString(),
            "元に戻す(&U)|やり直し(&R)|切り取り(&T)|コピー(&C)|貼り付け(&P)|削除|すべてを選択");
}

}  // namespace
}  // namespace kr::ui::test
