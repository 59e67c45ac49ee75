// Undo and redo over the whole sheet, through the edit menu's short-cuts:
// which changes are one step, what starts the history afresh, and that the
// state the document was opened or saved in is not modified.
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "tests/ui/MainWindowFixture.h"
#include "ui/sheet/SheetHistory.h"

namespace kr::ui::test {
namespace {

class UndoTest : public MainWindowTest {
 protected:
  QWidget* KeyTarget() const {
    return QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
  }
  void Undo() { QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { QTest::keyClick(KeyTarget(), Qt::Key_Y, Qt::ControlModifier); }
  int Steps() { return window->history().stack().index(); }
  QAction* UndoAction() const { return window->menuAction(QStringLiteral("mnuUndo")); }
  QAction* RedoAction() const { return window->menuAction(QStringLiteral("mnuRedo")); }
  void Paste(int row, ItemKind item, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(Cell(row, item), Qt::Key_V, Qt::ControlModifier);
  }
  // The item texts of rows 0 and 1, price and debut, to compare states.
  std::vector<Bytes> Snapshot() {
    return {Sheet().Item(0, ItemKind::Price), Sheet().Item(0, ItemKind::Debut), Sheet().Item(1, ItemKind::Price)};
  }
};

// Each case makes some edits; undoing walks back through the states seen
// after each expected step, and redoing walks forward again.
TEST_F(UndoTest, EditsBecomeTheStepsAPlayerExpects) {
  using Edit = std::function<void()>;
  const struct {
    const char* name;
    std::vector<Edit> steps;  // each is one step of the history
  } cases[] = {
      {"typing in one cell is one step",
       {[this] { TypeText(Cell(0, ItemKind::Price), QStringLiteral("123")); }}},
      {"backspacing belongs to the run",
       {[this] {
         TypeText(Cell(0, ItemKind::Price), QStringLiteral("12"));
         QTest::keyClick(Editor(), Qt::Key_Backspace);
         TypeText(Editor(), QStringLiteral("3"));
       }}},
      {"moving to another cell ends the run",
       {[this] { TypeText(Cell(0, ItemKind::Price), QStringLiteral("1")); },
        [this] { TypeText(Cell(1, ItemKind::Price), QStringLiteral("2")); },
        [this] { TypeText(Cell(0, ItemKind::Price), QStringLiteral("3")); }}},
      {"a paste is a step of its own",
       {[this] { TypeText(Cell(0, ItemKind::Debut), QStringLiteral("4月")); },
        [this] { Paste(0, ItemKind::Debut, QStringLiteral("1週")); },
        [this] { TypeText(Cell(0, ItemKind::Debut), QStringLiteral("目")); }}},
      {"clearing a cell is a step of its own",
       {[this] { TypeText(Cell(0, ItemKind::Price), QStringLiteral("98")); },
        [this] {
          Cell(0, ItemKind::Price)->selectAll();
          QTest::keyClick(Editor(), Qt::Key_Delete);
        },
        [this] { TypeText(Cell(0, ItemKind::Price), QStringLiteral("7")); }}},
      {"a cut is a step of its own",
       {[this] { TypeText(Cell(1, ItemKind::Price), QStringLiteral("55")); },
        [this] {
          Cell(1, ItemKind::Price)->setSelection(0, 1);
          QTest::keyClick(Editor(), Qt::Key_X, Qt::ControlModifier);
        }}},
      {"each guided answer is a step",
       {[this] {
          Prompts::setNextInput(QStringLiteral("120"));
          Prompts::setNextInput(std::nullopt);
          window->btnMacroClick();
        },
        [this] { TypeText(Cell(1, ItemKind::Price), QStringLiteral("2")); }}},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Steps();
    std::vector<std::vector<Bytes>> states{Snapshot()};
    for (const Edit& step : c.steps) {
      step();
      states.push_back(Snapshot());
    }
    for (auto state = states.rbegin() + 1; state != states.rend(); ++state) {
      ASSERT_TRUE(UndoAction()->isEnabled());
      Undo();
      EXPECT_EQ(Snapshot(), *state);
    }
    EXPECT_EQ(Steps(), before);
    for (auto state = states.begin() + 1; state != states.end(); ++state) {
      ASSERT_TRUE(RedoAction()->isEnabled());
      Redo();
      EXPECT_EQ(Snapshot(), *state);
    }
    EXPECT_FALSE(RedoAction()->isEnabled());
    // Clean up for the next case, as its own steps.
    for (int row : {0, 1})
      for (ItemKind item : kAllItems) Sheet().SetItem(row, item, "");
  }
}

TEST_F(UndoTest, UndoingFollowsThroughTheAveragesAndTheShortcutsOfEveryPlatform) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("120"));
  TypeText(Cell(1, ItemKind::Price), QStringLiteral("110"));
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("115"));
  Undo();
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("120"));
  EXPECT_EQ(CellText(1, ItemKind::Price), QString());
  // Ctrl+Shift+Z redoes as Ctrl+Y does, also from a button.
  window->copyButton()->setFocus();
  QTest::keyClick(window->copyButton(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->priceLabel()->text(), QStringLiteral("115"));
  EXPECT_EQ(CellText(1, ItemKind::Price), QStringLiteral("110"));
  // Undoing from within a cell brings the changed cell under the caret.
  Cell(40, ItemKind::Debut);
  Undo();
  EXPECT_EQ(View()->current(), (CellPosition{1, ItemKind::Price}));
  EXPECT_EQ(Editor()->text(), QString());
}

TEST_F(UndoTest, TheSavedStateIsNotModifiedAndClosingThereAsksNothing) {
  const std::string path = WriteFile(QStringLiteral("horse.kr"), Document({"100"}));
  Start(path);
  EXPECT_FALSE(UndoAction()->isEnabled());  // an open starts afresh
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  EXPECT_TRUE(Modified());
  Undo();
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "100");
  EXPECT_FALSE(Modified());
  Redo();
  EXPECT_TRUE(Modified());

  // Saved with "1005": that is the new unmodified state; undoing past it
  // is a change again.
  QTest::keyClick(Editor(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Modified());
  Undo();
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "100");
  EXPECT_TRUE(Modified());
  Redo();
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(Shown(Prompts::Shown::Question).isEmpty());
}

// Typing that comes back to the opened text leaves no step that Ctrl+Z would
// visibly do nothing with, and the document is as it was opened.
TEST_F(UndoTest, TypingThatEndsWhereItBeganLeavesNothingToUndo) {
  Start(WriteFile(QStringLiteral("horse.kr"), Document({"5"})));
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("6"));
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(UndoAction()->isEnabled());
  QTest::keyClick(Editor(), Qt::Key_Backspace);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "5");
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(UndoAction()->isEnabled());
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(Shown(Prompts::Shown::Question).isEmpty());
}

TEST_F(UndoTest, OpeningAndRestoringStartAfresh) {
  const std::string path = WriteFile(QStringLiteral("horse.kr"), Document({"100", "90"}));
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("1"));
  Prompts::setNextAnswer(Answer::No);  // do not save the typed price
  window->fileCommands().SetOpenFileName(path);
  window->fileCommands().Open(Sender::MainWindow);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "100");
  EXPECT_FALSE(UndoAction()->isEnabled());
  EXPECT_FALSE(RedoAction()->isEnabled());

  // A restored copy is unsaved work: undoing what was typed after it
  // leaves it modified.
  ASSERT_TRUE(window->fileCommands().Restore(path, Document({"7"})));
  EXPECT_FALSE(UndoAction()->isEnabled());
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("7"));
  Undo();
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "7");
  EXPECT_TRUE(Modified());
}

TEST_F(UndoTest, TheCommonPartsChangesOfOneShowingAreOneStep) {
  Start();
  Sheet().SetCommonPart("a\tb\tc");
  WhenModal([this](QWidget* dialog) {
    auto* pedigree = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QTest::keyClick(pedigree, Qt::Key_End);
    TypeText(pedigree, QStringLiteral("xy"));
    // Stored while the dialog is open.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Sheet().CommonPart() == "axy\tb\tc"; }, 5000));
    TypeText(pedigree, QStringLiteral("z"));
    dialog->close();
  });
  window->btnNacro();
  EXPECT_EQ(Sheet().CommonPart(), "axyz\tb\tc");
  UndoAction()->trigger();
  EXPECT_EQ(Sheet().CommonPart(), "a\tb\tc");
  RedoAction()->trigger();
  EXPECT_EQ(Sheet().CommonPart(), "axyz\tb\tc");
  EXPECT_FALSE(RedoAction()->isEnabled());
}

// The editor's context menu offers the sheet's undo and redo, not a line
// edit's own, which could only undo within one cell.
TEST_F(UndoTest, TheContextMenuOffersTheSheetsUndo) {
  Start();
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("12"));
  Cell(5, ItemKind::Price);
  QList<QAction*> entries;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shown = true;
      entries = menu->actions();
      menu->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), Editor()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Editor(), &event);
  QTRY_VERIFY(shown);
  ASSERT_GE(entries.size(), 2);
  EXPECT_EQ(entries[0], UndoAction());
  EXPECT_EQ(entries[1], RedoAction());
  UndoAction()->trigger();
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "");
}

}  // namespace
}  // namespace kr::ui::test
