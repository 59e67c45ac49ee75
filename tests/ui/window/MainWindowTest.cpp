// The main window: layout, tab order, the live averages and colours as cells
// are typed in, menus and short-cuts, the copy, the mouse in the grid. (The
// rules each cell keeps are the editor's: tests/ui/sheet/CellEditorTest.cpp.)
#include <QAccessible>
#include <algorithm>
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>

#include <QFontInfo>

#include "tests/ui/MainWindowFixture.h"
#include "ui/look/DialogLook.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/look/ColorValues.h"
#include "ui/platform/Cp932.h"

namespace kr::ui::test {
namespace {

// The background of the cell the editor stands on: the view paints it, the
// editor draws its text over it.
QColor BaseOf(CellEditor* editor) {
  auto* view = qobject_cast<SheetView*>(editor->parentWidget());
  return view->cellPalette(view->current().row, view->current().item).color(QPalette::Base);
}

TEST_F(MainWindowTest, StartsEmptyWithTheCaptionAndTheFocusOnTheCopyButton) {
  Start();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll"));
  EXPECT_EQ(window->centralWidget()->size(), QSize(632, 434));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->centralWidget()->y(), window->menuBar()->height());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(QApplication::focusWidget(), window->copyButton());
  // Centred on the screen when first shown.
  const QPoint offset = window->frameGeometry().center() - window->screen()->availableGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2);
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) EXPECT_TRUE(Cell(row, item)->text().isEmpty());
  EXPECT_TRUE(window->priceLabel()->text().isEmpty());
  EXPECT_TRUE(window->stLabel()->text().isEmpty());
  EXPECT_FALSE(Modified());
  EXPECT_EQ(BaseOf(Cell(0, ItemKind::Price)), window->palette().color(QPalette::Base));

  const QFont font = window->font();
  EXPECT_EQ(font.pixelSize(), 12);
  // A price cell takes the window's font, or a smaller size of it where four
  // digits would not fit otherwise (the cell-text tests measure that); never
  // a larger one.
  const QFont cellFont = Cell(0, ItemKind::Price)->font();
  EXPECT_EQ(cellFont.families(), font.families());
  EXPECT_LE(QFontInfo(cellFont).pixelSize(), 12);
  EXPECT_GE(QFontInfo(cellFont).pixelSize(), 9);
}

TEST_F(MainWindowTest, StaticControlsStandWhereTheyBelong) {
  struct Control {
    const char* name;
    QRect geometry;
    const char* text;
  };
  const Control controls[] = {
      {"cmbClip", {437, 352, 153, 25}, "クリップボードに結果をコピー"},
      {"Button1", {437, 376, 153, 25}, "共通部分入力・表示"},
      {"btnMacro", {437, 400, 153, 25}, "マクロ互換モード"},
  };
  for (const auto& c : controls) {
    auto* button = window->findChild<QPushButton*>(QLatin1String(c.name));
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->geometry(), c.geometry) << c.name;
    EXPECT_EQ(button->text(), QString::fromUtf8(c.text)) << c.name;
  }
  EXPECT_EQ(window->findChild<QFrame*>(QStringLiteral("Bevel1"))->geometry(),
            QRect(437, 248, 153, 97));
  auto* label1 = window->findChild<QLabel*>(QStringLiteral("Label1"));
  EXPECT_EQ(label1->pos(), QPoint(445, 256));
  EXPECT_EQ(label1->text(), QStringLiteral("平均価格"));
  auto* label2 = window->findChild<QLabel*>(QStringLiteral("Label2"));
  EXPECT_EQ(label2->pos(), QPoint(445, 296));
  EXPECT_EQ(label2->text(), QStringLiteral("平均放牧耐え回数"));
  EXPECT_EQ(window->priceLabel()->objectName(), QStringLiteral("lblPrice"));
  EXPECT_EQ(window->priceLabel()->y(), 272);
  EXPECT_EQ(window->stLabel()->y(), 320);
}

TEST_F(MainWindowTest, GridFollowsItsGeometry) {
  struct Row {
    int row;
    int left;  // the column's left edge
    int top;
    const char* letter;
  };
  const Row rows[] = {{0, 6, 3, "ア"},     {19, 6, 402, "ソ"},  {20, 150, 3, "ザ"},
                      {59, 294, 402, "モ"}, {60, 438, 3, "ヤ"}, {70, 438, 213, "ヴ"}};
  const int offsets[] = {14, 48, 72, 106};
  const int widths[] = {30, 20, 30, 30};
  Start();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    for (ItemKind item : kAllItems) {
      const auto i = static_cast<int>(item);
      const QRect expected(r.left + offsets[i], r.top, widths[i], 20);
      EXPECT_EQ(CellRect(r.row, item), expected);
      // The editor stands frameless inside the cell it edits, and a click
      // anywhere in the cell reaches that cell.
      const QRect editor = Cell(r.row, item)->geometry().translated(View()->pos());
      EXPECT_TRUE(expected.contains(editor) && editor.width() > expected.width() / 2)
          << editor.x() << "," << editor.y() << " " << editor.width() << "x" << editor.height();
      EXPECT_FALSE(Editor()->hasFrame());
      for (const QPoint& p : {expected.topLeft(), expected.bottomRight(), expected.center()})
        EXPECT_EQ(View()->cellAt(p - View()->pos()), (CellPosition{r.row, item}));
    }
    // The letter stands in front of the price cell, three pixels down.
    EXPECT_EQ(SheetView::LetterArea(r.row).topLeft(), QPoint(r.left, r.top + 3));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(View());
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->rowDescription(r.row), QString::fromUtf8(r.letter));
  }
  // Between and beside the cells there is no cell.
  for (const QPoint& p : {QPoint(6, 10), QPoint(52, 10), QPoint(600, 10), QPoint(10, 428)})
    EXPECT_FALSE(View()->cellAt(p).has_value()) << p.x() << "," << p.y();
}

TEST_F(MainWindowTest, TabRunsThroughTheButtonsThenRowByRowAndWraps) {
  Start();
  // Forward from the copy button: the other two buttons, every cell row by
  // row, then the copy button again.
  QList<QString> expected{"cmbClip", "Button1", "btnMacro"};
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) expected << QStringLiteral("%1/%2").arg(row).arg(static_cast<int>(item));
  expected << "cmbClip";
  auto where = [&] {
    QWidget* focus = QApplication::focusWidget();
    if (focus != Editor()) return focus ? focus->objectName() : QStringLiteral("<none>");
    return QStringLiteral("%1/%2").arg(View()->current().row).arg(static_cast<int>(View()->current().item));
  };
  window->copyButton()->setFocus();
  QList<QString> forward{where()};
  for (qsizetype i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward << where();
  }
  EXPECT_EQ(forward, expected);
  // Keys moving in by Tab select the cell's text, as in any entry field.
  Sheet().SetItem(0, ItemKind::Price, "120");
  window->macroButton()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(Editor()->selectedText(), QStringLiteral("120"));

  // Backwards the same way round.
  window->copyButton()->setFocus();
  QList<QString> backward{where()};
  for (qsizetype i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    backward << where();
  }
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(backward, expected);
}

TEST_F(MainWindowTest, TypedPricesUpdateTheAverageAndTheHighlighting) {
  Start();
  Settings settings;
  settings.ExecuteHighlight = true;
  settings.Color = RgbColor(255, 0, 0);
  settings.LatitudePrice = 10;
  window->applySettings(settings);
  EXPECT_FALSE(Modified());

  QTest::keyClicks(Cell(0, ItemKind::Price), "120");
  QTest::keyClicks(Cell(1, ItemKind::Price), "110");
  QTest::keyClicks(Cell(2, ItemKind::Price), "109");
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "120");
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("113"));
  EXPECT_EQ(window->priceLabel()->geometry().right() + 1, 542);
  EXPECT_TRUE(Modified());
  const QColor normal = window->palette().color(QPalette::Base);
  EXPECT_EQ(BaseOf(Cell(0, ItemKind::Price)), QColor(255, 0, 0));
  EXPECT_EQ(BaseOf(Cell(1, ItemKind::Price)), QColor(255, 0, 0));
  EXPECT_EQ(BaseOf(Cell(2, ItemKind::Price)), normal);
  EXPECT_EQ(BaseOf(Cell(3, ItemKind::Price)), normal);
  // Digits on the highlight take black or white, whichever stands out.
  EXPECT_EQ(Cell(0, ItemKind::Price)->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(Cell(2, ItemKind::Price)->palette().color(QPalette::Text),
            window->palette().color(QPalette::Text));

  // Deleting the best price moves the threshold down.
  Cell(0, ItemKind::Price)->selectAll();
  QTest::keyClick(Cell(0, ItemKind::Price), Qt::Key_Delete);
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("109"));
  EXPECT_EQ(BaseOf(Cell(0, ItemKind::Price)), normal);
  EXPECT_EQ(BaseOf(Cell(2, ItemKind::Price)), QColor(255, 0, 0));

  // A blue BGR value and a system colour.
  settings.Color = 0x00FF0000u;
  window->applySettings(settings);
  EXPECT_EQ(BaseOf(Cell(1, ItemKind::Price)), QColor(0, 0, 255));
  settings.Color = 0x8000000Du;  // the highlight system colour
  window->applySettings(settings);
  EXPECT_EQ(BaseOf(Cell(1, ItemKind::Price)), window->palette().color(QPalette::Highlight));

  // Highlighting off: every price cell back to normal, Modified untouched.
  window->document().markSaved();
  settings.ExecuteHighlight = false;
  window->applySettings(settings);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(BaseOf(Cell(row, ItemKind::Price)), normal);
  EXPECT_FALSE(Modified());
}

TEST_F(MainWindowTest, TheAveragesTakeTheSizeTheirTextHintsAndShowTheWindowBehindThem) {
  Start();
  const struct {
    const char* price;
    const char* st;
  } values[] = {{"1", "3"}, {"120", "12"}, {"9999", "1"}, {"1", "99"}, {"", "4"}, {"", ""}};
  for (const auto& v : values) {
    SCOPED_TRACE(std::string(v.price) + " / " + v.st);
    Sheet().SetItem(0, ItemKind::Price, v.price);
    Sheet().SetItem(0, ItemKind::ST, v.st);
    Sheet().SetItem(1, ItemKind::ST, *v.st ? "4" : "");
    for (QLabel* label : {window->priceLabel(), window->stLabel()}) {
      // The size the label itself hints for its text, its right edge kept.
      const QSize hint = label->sizeHint();
      const int width = std::max(4, hint.width());
      EXPECT_EQ(label->geometry(), QRect(542 - width, label->y(), width, hint.height()))
          << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
      // It paints its own background, as the window shows there without it.
      QWidget* client = window->centralWidget();
      const QImage opaque = client->grab(label->geometry()).toImage();
      label->setAutoFillBackground(false);
      EXPECT_EQ(opaque, client->grab(label->geometry()).toImage()) << label->objectName().toStdString();
      label->setAutoFillBackground(true);
    }
  }
}

TEST_F(MainWindowTest, GrazingCountsShowTheirAverageWithTheLocalesSeparator) {
  Start();
  QTest::keyClicks(Cell(0, ItemKind::ST), "3");
  QTest::keyClicks(Cell(1, ItemKind::ST), "4");
  EXPECT_EQ(window->stLabel()->text(), QStringLiteral("3") + QLocale::system().decimalPoint() + "5");
  EXPECT_EQ(window->stLabel()->geometry().right() + 1, 542);
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(window->priceLabel()->text().isEmpty());
}

TEST_F(MainWindowTest, WeekEntriesMarkTheSheetModified) {
  Start();
  test::TypeText(Cell(4, ItemKind::Debut), QStringLiteral("3週"));
  EXPECT_EQ(Sheet().Item(4, ItemKind::Debut), "3\x8F\x54");
  EXPECT_TRUE(Modified());
  window->document().markSaved();
  QTest::keyClicks(Cell(4, ItemKind::FirstSP), "5");
  EXPECT_TRUE(Modified());
}

// The guided entry's number prompts take full-width answers as numbers; a
// week answer stays as typed.
TEST_F(MainWindowTest, GuidedNumberAnswersFoldFullWidthDigits) {
  Start();
  Prompts::setNextInput(QStringLiteral("１１０"));
  Prompts::setNextInput(QStringLiteral("４"));
  Prompts::setNextInput(QStringLiteral("４月"));
  Prompts::setNextInput(std::nullopt);
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "110");
  EXPECT_EQ(Sheet().Item(0, ItemKind::ST), "4");
  EXPECT_EQ(Sheet().Item(0, ItemKind::Debut), "\x82\x53\x8C\x8E");
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("110"));
}

TEST_F(MainWindowTest, WritesThroughTheSheetShowInTheCellWithoutEchoing) {
  Start();
  // An edit from elsewhere than the cell (a guided answer) shows there, is
  // worked out and marks the document.
  window->history().edit(3, ItemKind::Price, "42", EditKind::Other);
  EXPECT_EQ(Cell(3, ItemKind::Price)->text(), QStringLiteral("42"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("42"));
  EXPECT_TRUE(Modified());
  // A whole document put in at once shows in every cell, and the averages
  // are worked out from it once.
  ResultSheet::Items opened;
  opened[3][static_cast<std::size_t>(ItemKind::Price)] = "10";
  opened[4][static_cast<std::size_t>(ItemKind::Price)] = "20";
  opened[3][static_cast<std::size_t>(ItemKind::ST)] = "2";
  Sheet().Replace(opened, "");
  EXPECT_EQ(Cell(3, ItemKind::Price)->text(), QStringLiteral("10"));
  EXPECT_EQ(CellText(4, ItemKind::Price), QStringLiteral("20"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("15"));
  EXPECT_EQ(window->stLabel()->text(), QStringLiteral("2"));
  EXPECT_FALSE(window->history().stack().canUndo());
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
  struct Entry {
    const char* name;
    const char* text;
    QKeySequence key;
    bool enabled;
  };
  const Entry entries[] = {
      {"Open1", "開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O), true},
      {"Save1", "保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), true},
      {"SaveAs1", "名前を付けて保存(&A)...", QKeySequence(), true},
      {"Exit1", "終了(&X)", QKeySequence(), true},
      // Nothing to undo or redo yet.
      {"mnuUndo", "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
      {"mnuRedo", "やり直し(&R)", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
      {"mnuKekkacopy", "クリップボードに結果をコピー(&C)", QKeySequence(Qt::Key_F7), true},
      {"N2", "共通部分入力・表示(&K)...", QKeySequence(Qt::Key_F3), true},
      {"N5", "マクロ互換モード(&M)...", QKeySequence(Qt::Key_F9), true},
      {"E1", "環境設定(&E)", QKeySequence(Qt::CTRL | Qt::Key_E), true},
      {"Contents1", "目次(&C)", QKeySequence(Qt::Key_F1), true},
      {"About1", "バージョン情報(&A)...", QKeySequence(), true},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    QAction* action = window->menuAction(QLatin1String(e.name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(e.text));
    EXPECT_EQ(action->shortcut(), e.key);
    EXPECT_EQ(action->isEnabled(), e.enabled);
  }
  QStringList titles;
  for (QAction* menu : window->menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("編集(&E)"),
                                 QStringLiteral("設定(&O)"), QStringLiteral("ヘルプ(&H)")}));
  // The File menu: Open, Save, Save As, N1, (recent entries), N4, Exit.
  QStringList file;
  for (QAction* a : window->menuAction(QStringLiteral("File1"))->menu()->actions())
    file << a->objectName();
  EXPECT_EQ(file, (QStringList{"Open1", "Save1", "SaveAs1", "N1", "N4", "Exit1"}));
  QStringList edit;
  for (QAction* a : window->menuAction(QStringLiteral("mnuEdit"))->menu()->actions())
    edit << a->objectName();
  EXPECT_EQ(edit, (QStringList{"mnuUndo", "mnuRedo", "N6", "mnuKekkacopy", "N3", "N2", "N5"}));
  EXPECT_EQ(window->menuAction(QStringLiteral("mnuRedo"))->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
}

TEST_F(MainWindowTest, CopyPutsUnicodeTextAndTheShiftJisBytesOnTheClipboard) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("12"));
  TypeText(Cell(70, ItemKind::Debut), QStringLiteral("第3週"));
  Sheet().SetCommonPart("not copied");
  window->document().markSaved();
  QGuiApplication::clipboard()->clear();

  QTest::keyClick(window.get(), Qt::Key_F7);

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const Bytes expected = ResultText(Sheet());
  EXPECT_EQ(data->data(QLatin1String(MainWindow::kShiftJisMimeType)),
            QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
  const QString text = data->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("価格\t放牧\tﾃﾞﾋﾞｭｰ\tSPｺﾒﾝﾄ\n12\t\t\t\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\t\t第3週\t\n")));
  EXPECT_EQ(text.count(QLatin1Char('\n')), 72);
  EXPECT_FALSE(Modified());

  // The copy button does the same; an empty sheet still copies 72 lines.
  Sheet().SetItem(0, ItemKind::Price, "");
  Sheet().SetItem(70, ItemKind::Debut, "");
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(window->copyButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QLatin1String(MainWindow::kShiftJisMimeType)).size(),
            308);
}

// Each dialog command is reached from its short-cut or menu entry.
TEST_F(MainWindowTest, ShortcutsOpenTheirDialogs) {
  Start();
  struct Case {
    const char* what;
    std::function<void()> trigger;
    const char* title;
  } cases[] = {
      {"F3", [&] { QTest::keyClick(window.get(), Qt::Key_F3); }, "共通部分"},
      // Ctrl+E is also a line edit's "end of line": the menu wins in a cell.
      {"Ctrl+E in a cell",
       [&] {
         Cell(4, ItemKind::Debut)->setFocus();
         QTest::keyClick(Cell(4, ItemKind::Debut), Qt::Key_E, Qt::ControlModifier);
       },
       "環境設定"},
      {"About1", [&] { window->menuAction(QStringLiteral("About1"))->trigger(); }, "バージョン情報"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString title;
    WhenModal([&](QWidget* w) {
      title = w->windowTitle();
      w->close();
    });
    c.trigger();
    EXPECT_EQ(title, QString::fromUtf8(c.title));
  }
  // Closing the common-part dialog stored an empty common part.
  EXPECT_EQ(Sheet().CommonPart(), "\t\t");
  EXPECT_TRUE(Modified());
}

// A line edit claims keys of its own (on X11 Ctrl+E moves to the end of the
// line); a short-cut of the window's must reach its command from a cell all
// the same. Ctrl+A is claimed by every platform's line edit, so it shows the
// rule on any platform.
TEST_F(MainWindowTest, WindowShortcutsWinOverCellKeyBindings) {
  Start();
  auto* probe = new QAction(window.get());
  probe->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  window->addAction(probe);
  int triggered = 0;
  QObject::connect(probe, &QAction::triggered, [&] { ++triggered; });
  Cell(2, ItemKind::ST)->setFocus();
  QTest::keyClick(Cell(2, ItemKind::ST), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(triggered, 1);
  delete probe;
  // Without such a short-cut the cell keeps its own binding.
  Sheet().SetItem(2, ItemKind::ST, "12");
  QTest::keyClick(Cell(2, ItemKind::ST), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Cell(2, ItemKind::ST)->selectedText(), QStringLiteral("12"));
}

TEST_F(MainWindowTest, F9WalksTheSheetThroughInputBoxes) {
  Start();
  Prompts::setNextInput(QStringLiteral("120"));
  Prompts::setNextInput(std::nullopt);  // cancel at ア's grazing count
  QTest::keyClick(window.get(), Qt::Key_F9);
  const auto boxes = Shown(Prompts::Shown::InputBox);
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("ア　価格"));
  EXPECT_EQ(boxes[1].caption, QStringLiteral("ア　放牧耐え回数"));
  EXPECT_EQ(Cell(0, ItemKind::Price)->text(), QStringLiteral("120"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("120"));
}

TEST_F(MainWindowTest, F1ShowsHelpAndTheEndClosesIt) {
  // A help page beside this program, where the creation steps look first.
  const QString beside = QFileInfo(QCoreApplication::applicationFilePath()).path() + "/" +
                         QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".html";
  {
    QFile page(beside);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Kanaroll</h1></body></html>");
  }
  Start();
  EXPECT_EQ(window->helpFile(), beside);
  QTest::keyClick(window.get(), Qt::Key_F1);
  QFile::remove(beside);
  ASSERT_TRUE(HelpWindow::Instance());
  EXPECT_TRUE(HelpWindow::Instance()->isVisible());
  EXPECT_TRUE(Errors().isEmpty());
  window->FormDestroy();
  EXPECT_FALSE(HelpWindow::Instance() && HelpWindow::Instance()->isVisible());
}

// Enter (the main key and the keypad's) on a focused button presses it, as
// Space does.
TEST_F(MainWindowTest, EnterOnAFocusedButtonPressesIt) {
  Start();
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
              {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
              {"Space", Qt::Key_Space, Qt::NoModifier}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    // The copy button: the clipboard gets the result text.
    QGuiApplication::clipboard()->clear();
    window->copyButton()->setFocus();
    QTest::keyClick(window->copyButton(), k.key, k.modifiers);
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->text().startsWith(QStringLiteral("価格\t")));

    // The common-part button: its dialog opens.
    QString shown;
    WhenModal([&](QWidget* w) {
      shown = w->windowTitle();
      w->close();
    });
    window->commonPartButton()->setFocus();
    QTest::keyClick(window->commonPartButton(), k.key, k.modifiers);
    EXPECT_EQ(shown, QStringLiteral("共通部分"));

    // The guided-entry button: the first input box is asked (and cancelled).
    Prompts::reset();
    Prompts::setRecording(true);
    Prompts::setNextInput(std::nullopt);
    window->macroButton()->setFocus();
    QTest::keyClick(window->macroButton(), k.key, k.modifiers);
    EXPECT_EQ(Shown(Prompts::Shown::InputBox).size(), 1);
  }
  // Enter with Ctrl or Alt held is not a press (the queued answer, there
  // only so that a fault cannot leave a real box waiting, stays unused).
  Prompts::reset();
  Prompts::setRecording(true);
  Prompts::setNextInput(std::nullopt);
  window->macroButton()->setFocus();
  QTest::keyClick(window->macroButton(), Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClick(window->macroButton(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(Shown(Prompts::Shown::InputBox).isEmpty());
  EXPECT_TRUE(Prompts::hasPendingAnswers());
  Prompts::reset();
  Prompts::setRecording(true);
}

// The mouse in the painted grid: a click moves the editor onto the cell and
// puts the caret where it landed; a drag selects; the context menu opens in
// the cell under the pointer.
TEST_F(MainWindowTest, ClicksPutTheCaretWhereTheyLand) {
  Start();
  Sheet().SetItem(2, ItemKind::Price, "1234");
  Sheet().SetItem(3, ItemKind::Debut, "\x82\x53\x8C\x8E\x82\x50\x8F\x54");  // ４月１週
  const struct {
    const char* name;
    int row;
    ItemKind item;
    int offset;  // from the cell's left edge
    int caret;
  } clicks[] = {
      {"price, before the first digit", 2, ItemKind::Price, 2, 0},
      {"price, behind the last digit", 2, ItemKind::Price, 28, 4},
      {"week, after the first character", 3, ItemKind::Debut, 4 + QFontMetrics(View()->cellFont(ItemKind::Debut)).horizontalAdvance(QStringLiteral("４")), 1},
      {"empty grazing count", 2, ItemKind::ST, 10, 0},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.name);
    window->copyButton()->setFocus();
    ClickCell(c.row, c.item, c.offset);
    EXPECT_EQ(View()->current(), (CellPosition{c.row, c.item}));
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    EXPECT_EQ(Editor()->cursorPosition(), c.caret);
    EXPECT_FALSE(Editor()->hasSelectedText());
  }

  // A drag across a cell the editor is not on yet selects what it crossed.
  const QRect price = SheetView::CellRect(2, ItemKind::Price);
  Cell(10, ItemKind::Price);
  QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(price.left() + 2, price.center().y()));
  QMouseEvent move(QEvent::MouseMove, QPointF(price.right() - 1, price.center().y()),
                   View()->mapToGlobal(QPointF(price.right() - 1, price.center().y())), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View(), &move);
  QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(price.right() - 1, price.center().y()));
  EXPECT_EQ(Editor()->selectedText(), QStringLiteral("1234"));

  // Typing after a click goes where the caret is.
  ClickCell(2, ItemKind::Price, 2);
  QTest::keyClick(Editor(), Qt::Key_Delete);
  EXPECT_EQ(Sheet().Item(2, ItemKind::Price), "234");

  // The context menu of another cell: the editor moves there first.
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* menu = QApplication::activePopupWidget()) {
      shown = true;
      menu->close();
    }
  });
  const QPoint inside = SheetView::CellRect(3, ItemKind::Debut).center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, inside, View()->mapToGlobal(inside));
  QApplication::sendEvent(View(), &menu);
  QTRY_VERIFY(shown);
  EXPECT_EQ(View()->current(), (CellPosition{3, ItemKind::Debut}));
  // A click beside the cells changes nothing.
  QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(52, 10));
  EXPECT_EQ(View()->current(), (CellPosition{3, ItemKind::Debut}));
}

TEST_F(MainWindowTest, TheMacroModePutsTheFocusOnTheCellItAsksAbout) {
  Start();
  QList<CellPosition> asked;
  auto answer = [&](std::optional<QString> text) {
    Prompts::setNextInput(std::move(text));
  };
  // The input boxes are answered through the seam; each time, the editor
  // must already stand on the cell the box asks about.
  QObject::connect(View(), &SheetView::currentChanged, [&](CellPosition cell) { asked << cell; });
  answer(QStringLiteral("120"));
  answer(QStringLiteral("3"));
  answer(std::nullopt);
  View()->setCurrent({40, ItemKind::FirstSP});
  asked.clear();
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_EQ(asked, (QList<CellPosition>{{0, ItemKind::Price}, {0, ItemKind::ST}, {0, ItemKind::Debut}}));
  EXPECT_EQ(QApplication::focusWidget(), Editor());
  EXPECT_EQ(CellText(0, ItemKind::ST), QStringLiteral("3"));
}

// The buttons keep their fixed width; a font that runs wider than the one
// asked for is made smaller until each caption shows whole, at any style.
TEST_F(MainWindowTest, EveryButtonShowsItsWholeCaption) {
  Start();
  for (QPushButton* button : {window->copyButton(), window->commonPartButton(), window->macroButton()}) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_EQ(button->width(), 153);
    EXPECT_LE(button->sizeHint().width(), button->width());
  }
  // A wide font: the copy button's caption would run past its edge.
  QPushButton wide(window->copyButton()->text());
  QFont font = window->font();
  font.setPixelSize(16);
  wide.setFont(font);
  wide.setFixedWidth(153);
  ASSERT_GT(wide.sizeHint().width(), 153);
  FitTextToWidth(&wide);
  EXPECT_LE(wide.sizeHint().width(), 153);
  EXPECT_LT(wide.font().pixelSize(), 16);
}

}  // namespace
}  // namespace kr::ui::test
