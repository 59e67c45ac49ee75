// Pastes into the sheet's cells and the guided entry's input box, as a player
// makes them: where the caret is, cut from the pasted text's own end, the
// first line of several, numbers without the blanks around them; and a
// double-click that selects a word in a cell that was not current.
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/Cp932.h"
#include "ui/prompts/InputBox.h"

namespace kr::ui::test {
namespace {

class PasteTest : public MainWindowTest {
 protected:
  int Beeps() const { return static_cast<int>(Shown(Prompts::Shown::Beep).size()); }

  // Puts `before` into a cell (as the sheet gives it) and the caret at
  // `caret`, or selects [caret, caret + selected).
  CellEditor* Prepare(int row, ItemKind item, const QString& before, int caret, int selected) {
    Sheet().SetItem(row, item, *ToCp932(before));
    CellEditor* cell = Cell(row, item);
    if (selected > 0)
      cell->setSelection(caret, selected);
    else
      cell->setCursorPosition(caret);
    return cell;
  }

  // Pastes through the guided entry's input box into row 0's price and
  // returns what the box held when OK was pressed.
  QString PasteIntoInputBox(const QString& pasted) {
    QString held;
    WhenModal([&held, pasted](QWidget* dialog) {
      auto* box = qobject_cast<InputBox*>(dialog);
      if (!box) return;
      QGuiApplication::clipboard()->setText(pasted);
      QTest::keyClick(box->edit(), Qt::Key_V, Qt::ControlModifier);
      held = box->edit()->text();
      // The walk asks the next item: that box is cancelled.
      WhenModal([](QWidget* next) { QTest::keyClick(next, Qt::Key_Escape); });
      QTest::keyClick(box->edit(), Qt::Key_Return);
    });
    // F9 is the window's short-cut: the window is active again after a box.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) return QStringLiteral("<window not active>");
    QTest::keyClick(window.get(), Qt::Key_F9);
    return held;
  }
};

const QString kA = QStringLiteral("あ");

// What the player does, how it turns out; each row a case of its own.
TEST_F(PasteTest, PastesGoWhereTheCaretIsAndAreCutFromTheirOwnEnd) {
  enum class How { CtrlV, ContextMenu, InputBox, DoubleClick };
  const struct {
    const char* name;
    How how;
    ItemKind item;
    QString before;  // the cell's text
    int caret;       // where the caret (or the selection) starts
    int selected;    // characters selected from there
    QString pasted;  // the clipboard's text (for a double-click: the word's place)
    QString after;   // the cell's (the box's) text, or the selected word
    bool beeps;
  } cases[] = {
      {"price, trailing blank", How::CtrlV, ItemKind::Price, "", 0, 0, "120 ", "120", false},
      {"price, full-width blanks around", How::CtrlV, ItemKind::Price, "", 0, 0, "　１２０　", "120", false},
      {"grazing count, blank before", How::CtrlV, ItemKind::ST, "", 0, 0, " 7", "7", false},
      {"price, spreadsheet cell (CR LF)", How::CtrlV, ItemKind::Price, "", 0, 0, "120\r\n", "120", false},
      {"price, line break (LF)", How::CtrlV, ItemKind::Price, "", 0, 0, "120\n", "120", false},
      {"week, first line of three", How::CtrlV, ItemKind::Debut, "", 0, 0, "ab\ncd\nef", "ab", false},
      {"week keeps its blanks", How::CtrlV, ItemKind::Debut, "", 0, 0, " a b ", " a b ", false},
      {"price, caret after the 1", How::CtrlV, ItemKind::Price, "12", 1, 0, "2345", "1232", false},
      {"week, caret after a", How::CtrlV, ItemKind::Debut, "abcdefg", 1, 0, "bXYZ", "abbcdefg", false},
      {"week, over a selection", How::CtrlV, ItemKind::Debut, "abcdefg", 1, 3, "XYZW", "aXYZWefg", false},
      {"week, two-byte letters at the caret", How::CtrlV, ItemKind::FirstSP, "abc", 1, 0,
       QStringLiteral("アイウエ"), QStringLiteral("aアイbc"), false},
      {"week, 30,000 letters", How::CtrlV, ItemKind::Debut, "", 0, 0, kA.repeated(30000), kA.repeated(4),
       false},
      {"from the context menu", How::ContextMenu, ItemKind::Price, "12", 1, 0, "2345", "1232", false},
      {"week, TAB refused", How::CtrlV, ItemKind::Debut, "ab", 2, 0, "c\td", "ab", true},
      {"price full: nothing fits", How::CtrlV, ItemKind::Price, "1234", 4, 0, "5", "1234", true},
      {"not Shift-JIS: refused", How::CtrlV, ItemKind::Debut, "ab", 2, 0, QStringLiteral("ア\U0001F600"),
       "ab", true},
      // What cannot fit is still looked at: it refuses the whole text.
      {"week, TAB far beyond the limit refused", How::CtrlV, ItemKind::Debut, "", 0, 0,
       kA.repeated(5000) + "\t" + kA, "", true},
      {"week, not Shift-JIS far beyond the limit refused", How::CtrlV, ItemKind::Debut, "", 0, 0,
       kA.repeated(5000) + QStringLiteral("\U0001F600"), "", true},
      {"week, a surrogate pair across the limit refused", How::CtrlV, ItemKind::Debut, "", 0, 0,
       "abcdefg" + QStringLiteral("\U0001F600"), "", true},
      {"week, JIS forms beyond the limit taken", How::CtrlV, ItemKind::Debut, "", 0, 0,
       "abcdefgh" + QStringLiteral("〜−"), "abcdefgh", false},
      {"price, full-width digits and blanks beyond the limit", How::CtrlV, ItemKind::Price, "", 0, 0,
       QStringLiteral("　１２３４５６７８　"), "1234", false},
      {"input box, 300 letters", How::InputBox, ItemKind::Price, "", 0, 0, kA.repeated(300), kA.repeated(127),
       false},
      {"input box, cut at 255 bytes", How::InputBox, ItemKind::Price, "", 0, 0, "a" + kA.repeated(300),
       "a" + kA.repeated(127), false},
      {"input box, first line", How::InputBox, ItemKind::Price, "", 0, 0, "12\r\n34", "12", false},
      {"input box, 1 MiB", How::InputBox, ItemKind::Price, "", 0, 0, kA.repeated(512 * 1024),
       kA.repeated(127), false},
      {"input box, refused beyond 1 MiB", How::InputBox, ItemKind::Price, "", 0, 0,
       kA.repeated(512 * 1024) + QStringLiteral("é"), "", true},
      {"double-click in a cell not current", How::DoubleClick, ItemKind::Debut, "ab cd", 0, 0, "cd", "cd",
       false},
  };
  Start();
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++row;
    const int beeps = Beeps();
    switch (c.how) {
      case How::CtrlV:
      case How::ContextMenu: {
        CellEditor* cell = Prepare(row, c.item, c.before, c.caret, c.selected);
        QGuiApplication::clipboard()->setText(c.pasted);
        if (c.how == How::CtrlV) {
          QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        } else {
          const QPoint at = cell->rect().center();
          QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, cell->mapToGlobal(at));
          QApplication::sendEvent(cell, &menuEvent);
          QMenu* menu = nullptr;
          QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
          QAction* pasteEntry = nullptr;
          for (QAction* entry : menu->actions())
            if (entry->text().startsWith(QLineEdit::tr("&Paste"))) pasteEntry = entry;
          ASSERT_TRUE(pasteEntry);
          pasteEntry->trigger();
          menu->close();
        }
        EXPECT_EQ(cell->text(), c.after);
        EXPECT_EQ(Sheet().Item(row, c.item), *ToCp932(c.after));
        break;
      }
      case How::InputBox:
        Prompts::setRecording(false);
        Sheet().SetItem(0, ItemKind::Price, "");
        EXPECT_EQ(PasteIntoInputBox(c.pasted), c.after);
        EXPECT_EQ(Sheet().Item(0, ItemKind::Price), *ToCp932(c.after));
        EXPECT_LE(Sheet().Item(0, ItemKind::Price).size(), 255u);
        Prompts::setRecording(true);
        break;
      case How::DoubleClick: {
        Sheet().SetItem(row, c.item, *ToCp932(c.before));
        Cell(0, ItemKind::Price);  // another cell is current
        // Where the word stands: the editor would put it there.
        const QRect cellRect = SheetView::CellRect(row, c.item);
        // Week cells show the window's own font.
        const QFontMetrics metrics(View()->font());
        const int inWord = metrics.horizontalAdvance(c.before.left(c.before.indexOf(c.pasted))) +
                           metrics.horizontalAdvance(c.pasted) / 2 + 4;
        const QPoint at = View()->mapTo(window.get(), QPoint(cellRect.left() + inWord, cellRect.center().y()));
        // Through the window, as the pointer's clicks arrive, with times as
        // a window system gives them (milliseconds since it started).
        QTest::lastMouseTimestamp += 10'000'000;
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_EQ(View()->current(), (CellPosition{row, c.item}));
        EXPECT_EQ(Editor()->selectedText(), c.after);
        break;
      }
    }
    EXPECT_EQ(Beeps() - beeps, c.beeps ? 1 : 0);
  }
}

}  // namespace
}  // namespace kr::ui::test
