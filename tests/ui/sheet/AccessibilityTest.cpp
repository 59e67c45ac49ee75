// What a screen reader is told: every grid cell names its letter and its
// column and offers its text (the one the editor stands on its caret and
// selection too), each move of the editor announces the new cell and
// nothing else, each change of a cell and each move of the caret in it is
// told, undo and redo and a price coming near the best say so, the
// averages are a status bar that reads them, and the dialogs' fields are
// named by their labels.
#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QtMath>
#include <algorithm>
#include <set>
#include <vector>

#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/Cp932.h"
#include "ui/sheet/CellLabels.h"
#include "ui/prompts/InputBox.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/dialogs/SubDialog.h"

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

  // Each cell with the place and size the window gives it in its client
  // area.
  struct {
    int row;
    ItemKind item;
    const char* name;
    QRect place;
  } cases[] = {
      {0, ItemKind::Price, "ア 価格", {20, 3, 30, 20}},
      {0, ItemKind::ST, "ア 放牧耐え回数", {54, 3, 20, 20}},
      {0, ItemKind::Debut, "ア デビューOK週", {78, 3, 30, 20}},
      {0, ItemKind::FirstSP, "ア 初SPコメ週", {112, 3, 30, 20}},
      {10, ItemKind::Price, "ガ 価格", {20, 213, 30, 20}},
      {20, ItemKind::ST, "ザ 放牧耐え回数", {198, 3, 20, 20}},
      {70, ItemKind::Debut, "ヴ デビューOK週", {510, 213, 30, 20}},
      {70, ItemKind::FirstSP, "ヴ 初SPコメ週", {544, 213, 30, 20}},
  };
  QWidget* client = window->centralWidget();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* cell = cellAt(c.row, c.item);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
    // An entry field in a table: a reader says its name, that it takes
    // text, and the text.
    EXPECT_EQ(cell->role(), QAccessible::EditableText);
    ASSERT_NE(cell->tableCellInterface(), nullptr);
    EXPECT_TRUE(cell->state().editable);
    EXPECT_EQ(cell->parent(), sheet);
    EXPECT_EQ(sheet->indexOfChild(cell), c.row * 4 + static_cast<int>(c.item));
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
    // Where the cell is on the screen, and the cell found there.
    const QRect rect = cell->rect();
    EXPECT_EQ(rect, QRect(client->mapToGlobal(c.place.topLeft()), c.place.size()));
    EXPECT_EQ(sheet->childAt(rect.center().x(), rect.center().y()), cell);
    // With the editor on it the cell is still the field a reader works
    // with: the editor has no valid interface (Qt hands none of its events
    // on), the cell no child, and the window's object with the focus is the
    // cell.
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(Cell(c.row, c.item));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isValid());
    EXPECT_EQ(cell->childCount(), 0);
    EXPECT_EQ(cell->childAt(rect.center().x(), rect.center().y()), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->focusChild(), cell);
    EXPECT_TRUE(cell->state().focused);
  }
  // No two cells share a name; the same cell is always the same object.
  std::set<QString> names;
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) names.insert(cellAt(row, item)->text(QAccessible::Name));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kRowCount * kItemCount));
  EXPECT_EQ(cellAt(5, ItemKind::ST), cellAt(5, ItemKind::ST));

  // A cell the editor has left has no focus.
  EXPECT_FALSE(cellAt(0, ItemKind::Price)->state().focused);

  // The value is what the cell shows, offered as its value and as its text;
  // the focus is where the editor is.
  auto textOf = [](QAccessibleInterface* cell) {
    QAccessibleTextInterface* text = cell->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
  };
  Sheet().SetItem(3, ItemKind::Debut, "\x82\x53\x8C\x8E");  // ４月
  EXPECT_EQ(cellAt(3, ItemKind::Debut)->text(QAccessible::Value), QStringLiteral("４月"));
  EXPECT_EQ(textOf(cellAt(3, ItemKind::Debut)), QStringLiteral("４月"));
  TypeText(Cell(4, ItemKind::Price), QStringLiteral("120"));
  EXPECT_EQ(cellAt(4, ItemKind::Price)->text(QAccessible::Value), QStringLiteral("120"));
  EXPECT_EQ(textOf(cellAt(4, ItemKind::Price)), QStringLiteral("120"));
  EXPECT_EQ(textOf(cellAt(5, ItemKind::Price)), QString());
  EXPECT_TRUE(cellAt(4, ItemKind::Price)->state().focused);
  EXPECT_FALSE(cellAt(3, ItemKind::Debut)->state().focused);
  EXPECT_EQ(sheet->focusChild(), cellAt(4, ItemKind::Price));
  window->copyButton()->setFocus();
  EXPECT_FALSE(cellAt(4, ItemKind::Price)->state().focused);
}

// A reader builds the line it reads from the runs of one look that a text
// is made of: every cell's text is one run, at every offset, whether the
// editor stands on the cell or not. The cell the editor stands on has the
// editor's caret and selection, which a reader may also set; any other has
// the caret at its start and nothing selected.
TEST_F(MainWindowTest, ACellOffersItsWholeTextAsOneRunAndTheEditorsCaret) {
  Start();
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(View())->tableInterface();
  const auto textOf = [&](int row, ItemKind item) { return table->cellAt(row, static_cast<int>(item))->textInterface(); };
  const struct {
    int row;
    ItemKind item;
    Bytes bytes;
  } cases[] = {{0, ItemKind::Price, "120"},
               {1, ItemKind::Price, "1234"},
               {2, ItemKind::Price, "12"},
               {3, ItemKind::Debut, "3\x8C\x8E" "1\x8F\x54"},  // 3月1週
               {4, ItemKind::ST, ""}};
  for (const auto& c : cases) Sheet().SetItem(c.row, c.item, c.bytes);
  for (const CellPosition editorOn : {CellPosition{1, ItemKind::Price}, CellPosition{3, ItemKind::Debut}}) {
    Cell(editorOn.row, editorOn.item);
    for (const auto& c : cases) {
      QAccessibleTextInterface* text = textOf(c.row, c.item);
      ASSERT_NE(text, nullptr);
      const int count = text->characterCount();
      ASSERT_EQ(text->text(0, count), FromCp932(c.bytes));
      for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        EXPECT_EQ(start, 0) << FromCp932(c.bytes).toStdString() << " at " << offset;
        EXPECT_EQ(end, count) << FromCp932(c.bytes).toStdString() << " at " << offset;
      }
    }
  }

  // The caret and the selection are the editor's, both ways.
  Cell(1, ItemKind::Price);
  QAccessibleTextInterface* edited = textOf(1, ItemKind::Price);
  Editor()->setCursorPosition(2);
  EXPECT_EQ(edited->cursorPosition(), 2);
  EXPECT_EQ(edited->selectionCount(), 0);
  Editor()->setSelection(1, 2);
  int start = -1;
  int end = -1;
  edited->selection(0, &start, &end);
  EXPECT_EQ(edited->selectionCount(), 1);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
  edited->setCursorPosition(4);
  EXPECT_EQ(Editor()->cursorPosition(), 4);
  EXPECT_FALSE(Editor()->hasSelectedText());
  edited->setSelection(0, 0, 3);
  EXPECT_EQ(Editor()->selectedText(), QStringLiteral("123"));
  // Another cell shows no caret and no selection of its own.
  QAccessibleTextInterface* other = textOf(0, ItemKind::Price);
  EXPECT_EQ(other->cursorPosition(), 0);
  EXPECT_EQ(other->selectionCount(), 0);
}

// What a reader writes into a cell goes in as the player's typing would, by
// the same rules, and the editor comes to that cell.
TEST_F(MainWindowTest, AReaderEditsACellThroughTheEditorsRules) {
  Start();
  Sheet().SetItem(2, ItemKind::Price, "12");
  Cell(0, ItemKind::Price);
  QAccessibleInterface* cell =
      QAccessible::queryAccessibleInterface(View())->tableInterface()->cellAt(2, static_cast<int>(ItemKind::Price));
  QAccessibleEditableTextInterface* editable = cell->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->insertText(2, QStringLiteral("5"));
  EXPECT_EQ(Sheet().Item(2, ItemKind::Price), "125");
  EXPECT_EQ(View()->current(), (CellPosition{2, ItemKind::Price}));
  editable->insertText(3, QStringLiteral("99"));  // past the four bytes of a price
  EXPECT_EQ(Sheet().Item(2, ItemKind::Price), "125");
  editable->replaceText(0, 3, QStringLiteral("７"));  // full-width, as typed
  EXPECT_EQ(Sheet().Item(2, ItemKind::Price), "7");
  editable->deleteText(0, 1);
  EXPECT_EQ(Sheet().Item(2, ItemKind::Price), "");
}

// What a screen reader would be told, recorded the way Qt's own
// accessibility tests record it: accessibility on, and every event handed to
// a handler instead of the platform.
class AnnouncementTest : public MainWindowTest {
 protected:
  struct Heard {
    QAccessible::Event type;
    QAccessibleInterface* target;  // what the event is about
    QObject* object;
    int child;
    QString name;  // the target's, as it was told
    QAccessible::Role role = QAccessible::NoRole;
    bool valueEvent = false;  // sent as QAccessibleValueChangeEvent
    QString value;
    // Text events: where the change is, what went and what came; the caret.
    int position = -1;
    QString removed;
    QString inserted;
    int caret = -1;
    int selectionStart = -1;
    int selectionEnd = -1;
  };
  static std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
  }
  static void Record(QAccessibleEvent* event) {
    Heard heard{event->type(), event->accessibleInterface(), event->object(), event->child()};
    if (heard.target) {
      heard.name = heard.target->text(QAccessible::Name);
      heard.role = heard.target->role();
    }
    if (auto* value = dynamic_cast<QAccessibleValueChangeEvent*>(event)) {
      heard.valueEvent = true;
      heard.value = value->value().toString();
    }
    if (auto* cursor = dynamic_cast<QAccessibleTextCursorEvent*>(event)) heard.caret = cursor->cursorPosition();
    if (auto* insert = dynamic_cast<QAccessibleTextInsertEvent*>(event)) {
      heard.position = insert->changePosition();
      heard.inserted = insert->textInserted();
    }
    if (auto* remove = dynamic_cast<QAccessibleTextRemoveEvent*>(event)) {
      heard.position = remove->changePosition();
      heard.removed = remove->textRemoved();
    }
    if (auto* update = dynamic_cast<QAccessibleTextUpdateEvent*>(event)) {
      heard.position = update->changePosition();
      heard.removed = update->textRemoved();
      heard.inserted = update->textInserted();
    }
    if (auto* selection = dynamic_cast<QAccessibleTextSelectionEvent*>(event)) {
      heard.selectionStart = selection->selectionStart();
      heard.selectionEnd = selection->selectionEnd();
    }
    Log().push_back(heard);
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    QAccessible::installUpdateHandler(Record);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    ASSERT_TRUE(QAccessible::isActive());
  }
  void TearDown() override {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    Log().clear();
    MainWindowTest::TearDown();
  }

  QAccessibleInterface* CellInterface(int row, ItemKind item) const {
    return QAccessible::queryAccessibleInterface(View())->tableInterface()->cellAt(row, static_cast<int>(item));
  }
  // The last object the reader was told has the focus.
  QString LastFocus() const {
    for (auto heard = Log().rbegin(); heard != Log().rend(); ++heard) {
      if (heard->type != QAccessible::Focus) continue;
      return heard->target ? heard->name : QStringLiteral("<none>");
    }
    return QStringLiteral("<no focus event>");
  }
  // The words of each notice the reader was told, in order: shown as a
  // notification (AT-SPI), or carried by a value change of the window, from
  // which Qt raises a notification (UI Automation).
  QStringList Notices() const {
    QStringList words;
    for (const Heard& heard : Log()) {
      if (heard.type == QAccessible::ObjectShow && heard.role == QAccessible::Notification) words << heard.name;
      if (heard.type == QAccessible::ValueChanged && heard.object == window.get()) words << heard.value;
    }
    return words;
  }
  // What the reader was told of the sheet's cells and of the editor, as
  // "kind name ...", such as "focus ア 価格", "insert ア 価格 2 5" or "caret
  // ア 価格 3" ("editor" for the editor's own).
  QStringList Told() const {
    QStringList told;
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(View());
    for (const Heard& heard : Log()) {
      const bool editor = heard.object == Editor();
      if (!editor && (!heard.target || heard.target->parent() != sheet)) continue;
      const QString name = editor ? QStringLiteral("editor") : heard.name;
      switch (heard.type) {
        case QAccessible::Focus:
          told << QStringLiteral("focus ") + name;
          break;
        case QAccessible::TextInserted:
          told << QStringLiteral("insert %1 %2 %3").arg(name).arg(heard.position).arg(heard.inserted);
          break;
        case QAccessible::TextRemoved:
          told << QStringLiteral("remove %1 %2 %3").arg(name).arg(heard.position).arg(heard.removed);
          break;
        case QAccessible::TextUpdated:
          told << QStringLiteral("replace %1 %2 %3 by %4").arg(name).arg(heard.position).arg(heard.removed, heard.inserted);
          break;
        case QAccessible::TextCaretMoved:
          told << QStringLiteral("caret %1 %2").arg(name).arg(heard.caret);
          break;
        case QAccessible::TextSelectionChanged:
          told << QStringLiteral("selection %1 %2-%3 caret %4")
                      .arg(name)
                      .arg(heard.selectionStart)
                      .arg(heard.selectionEnd)
                      .arg(heard.caret);
          break;
        default:
          told << QStringLiteral("event %1 %2").arg(static_cast<int>(heard.type)).arg(name);
          break;
      }
    }
    return told;
  }
  static std::string Joined(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }
  int FocusEvents() const {
    int n = 0;
    for (const Heard& heard : Log()) n += heard.type == QAccessible::Focus;
    return n;
  }
};

// The guided entry's one box: each question is told as the keyboard comes
// to its field, named by the prompt, before its text changes (a reader that
// hears of the new text first takes the field as the one it is on, and the
// change of a field's name is not heard at all). The field of each question
// is another object than that of the question before.
TEST_F(AnnouncementTest, EachQuestionOfTheWalkIsToldAsTheKeyboardComesToItsField) {
  Start();
  Prompts::setRecording(false);  // the real box
  struct Told {
    QString name;
    QObject* field;
    bool beforeItsText;
  };
  std::vector<Told> told;
  int answered = 0;
  // Answers a question; at the next one, notes what the reader was told.
  std::function<void(QWidget*)> answer = [&](QWidget* box) {
    auto* input = static_cast<InputBox*>(box);
    if (answered > 0) {
      // The focus events for the box's fields, and the text events of the
      // field now asking, up to its focus event.
      Told t{QStringLiteral("<no focus event>"), nullptr, true};
      bool focused = false;
      for (const Heard& heard : Log()) {
        const bool inTheBox = heard.object && heard.object->parent() == box;
        if (heard.type == QAccessible::Focus && heard.target && inTheBox && !focused) {
          t.name = heard.target->text(QAccessible::Name);
          t.field = heard.object;
          focused = heard.object == input->edit();
        }
        const bool text = heard.type == QAccessible::TextUpdated || heard.type == QAccessible::TextInserted ||
                          heard.type == QAccessible::TextRemoved || heard.type == QAccessible::TextCaretMoved;
        if (text && !focused && heard.object == input->edit()) t.beforeItsText = false;
      }
      told.push_back(t);
    }
    if (told.size() == 3) {
      QTest::keyClick(input->edit(), Qt::Key_Escape);
      return;
    }
    // The first question: once the box has the keyboard.
    if (answered == 0) ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    WhenModal(answer);
    QTest::keyClicks(input->edit(), "1");
    Log().clear();
    ++answered;
    QTest::keyClick(input->edit(), Qt::Key_Return);
  };
  WhenModal(answer);
  window->btnMacroClick();
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0].name, QStringLiteral("アの放牧耐え回数を入力して下さい"));
  EXPECT_EQ(told[1].name, QStringLiteral("アのデビューOK週を入力して下さい"));
  EXPECT_EQ(told[2].name, QStringLiteral("アの初SPコメ週を入力して下さい"));
  EXPECT_NE(told[0].field, told[1].field);
  EXPECT_NE(told[1].field, told[2].field);
  for (const Told& t : told) EXPECT_TRUE(t.beforeItsText) << t.name.toStdString();
}

// Each way the editor moves tells the reader the cell it moved to, as a
// table view tells it when its current cell changes: a focus event of the
// table whose child is the cell.
TEST_F(AnnouncementTest, EachMoveOfTheEditorFocusesTheNewCell) {
  Start();
  struct {
    const char* name;
    std::function<void()> move;
    const char* heard;
  } cases[] = {
      {"Tab", [&] { QTest::keyClick(Cell(0, ItemKind::Price), Qt::Key_Tab); }, "ア 放牧耐え回数"},
      {"Tab to the next row", [&] { QTest::keyClick(Cell(0, ItemKind::FirstSP), Qt::Key_Tab); }, "イ 価格"},
      {"Shift+Tab", [&] { QTest::keyClick(Cell(1, ItemKind::Price), Qt::Key_Backtab, Qt::ShiftModifier); },
       "ア 初SPコメ週"},
      {"click", [&] { ClickCell(25, ItemKind::Debut); }, "タ デビューOK週"},
      {"undo brings the editor back",
       [&] {
         TypeText(Cell(3, ItemKind::Price), QStringLiteral("5"));
         QTest::keyClick(Editor(), Qt::Key_Tab);
         QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
       },
       "エ 価格"},
      {"guided entry shows the asked cell",
       [&] {
         Prompts::setNextInput(QStringLiteral("7"));
         Prompts::setNextInput(std::nullopt);
         window->btnMacroClick();
       },
       "ア 放牧耐え回数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cell(40, ItemKind::ST);  // elsewhere, with the focus in the editor
    QCoreApplication::processEvents();
    Log().clear();
    c.move();
    EXPECT_EQ(LastFocus(), QString::fromUtf8(c.heard));
    // The event names the table and the cell's index in it.
    for (const Heard& heard : Log()) {
      if (heard.type != QAccessible::Focus || heard.object != View()) continue;
      EXPECT_EQ(heard.target, QAccessible::queryAccessibleInterface(View())->child(heard.child));
    }
  }

  // Coming in from the buttons, the reader is told the cell at once, and
  // nothing of the editor reaches it.
  window->copyButton()->setFocus();
  Cell(0, ItemKind::Price);
  window->copyButton()->setFocus();
  Log().clear();
  QTest::keyClick(window->copyButton(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Editor());
  EXPECT_EQ(LastFocus(), QStringLiteral("ア 価格"));
  for (const Heard& heard : Log()) EXPECT_NE(heard.object, Editor()) << static_cast<int>(heard.type);

  // A cell that stays where it is announces nothing.
  QCoreApplication::processEvents();
  Log().clear();
  Cell(0, ItemKind::Price);
  EXPECT_EQ(FocusEvents(), 0);
  // Nor does a move while the focus is elsewhere: the focus arriving will.
  window->copyButton()->setFocus();
  Log().clear();
  View()->setCurrent({9, ItemKind::ST});
  EXPECT_EQ(FocusEvents(), 0);
}

// A move by a key tells the reader the new cell and nothing else: no text
// going or coming (the editor showing the new cell's text), no caret. The
// keys move as in a spreadsheet: Up and Down to the same item of the row
// above or below, in row order across the screen columns; Left at the start
// of the text and Right at its end to the item before or after; Ctrl+Home
// and Ctrl+End to the first and the last cell; Tab and Shift+Tab as ever.
TEST_F(AnnouncementTest, AKeyMoveTellsTheNewCellAndNothingElse) {
  Start();
  Sheet().SetItem(0, ItemKind::Price, "120");
  Sheet().SetItem(1, ItemKind::Price, "1234");
  Sheet().SetItem(20, ItemKind::Debut, "3\x8C\x8E");  // 3月
  // Where the caret stands before the key: everything selected (as after
  // a move), at the end, at the start, or inside the text.
  enum Caret { All, AtEnd, AtStart, Inside };
  const struct {
    CellPosition from;
    Caret caret;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* heard;  // the new cell's name, or empty: no move
  } cases[] = {
      {{0, ItemKind::Price}, All, Qt::Key_Tab, {}, "ア 放牧耐え回数"},
      {{0, ItemKind::ST}, All, Qt::Key_Backtab, Qt::ShiftModifier, "ア 価格"},
      {{0, ItemKind::Price}, All, Qt::Key_Down, {}, "イ 価格"},
      {{0, ItemKind::Price}, Inside, Qt::Key_Down, Qt::KeypadModifier, "イ 価格"},
      {{1, ItemKind::Price}, AtStart, Qt::Key_Up, {}, "ア 価格"},
      {{19, ItemKind::Debut}, All, Qt::Key_Down, {}, "ザ デビューOK週"},
      {{20, ItemKind::Debut}, Inside, Qt::Key_Up, {}, "ソ デビューOK週"},
      {{0, ItemKind::Price}, All, Qt::Key_Right, {}, "ア 放牧耐え回数"},
      {{0, ItemKind::Price}, AtEnd, Qt::Key_Right, {}, "ア 放牧耐え回数"},
      {{0, ItemKind::FirstSP}, AtEnd, Qt::Key_Right, {}, "イ 価格"},
      {{0, ItemKind::ST}, All, Qt::Key_Left, {}, "ア 価格"},
      {{1, ItemKind::Price}, AtStart, Qt::Key_Left, {}, "ア 初SPコメ週"},
      {{1, ItemKind::Price}, Inside, Qt::Key_Left, {}, ""},   // the caret moves in the text
      {{1, ItemKind::Price}, Inside, Qt::Key_Right, {}, ""},
      {{1, ItemKind::Price}, AtStart, Qt::Key_Right, {}, ""},
      {{1, ItemKind::Price}, AtEnd, Qt::Key_Left, {}, ""},
      {{20, ItemKind::Debut}, Inside, Qt::Key_Right, Qt::ShiftModifier, ""},  // selects
      {{35, ItemKind::ST}, Inside, Qt::Key_Home, Qt::ControlModifier, "ア 価格"},
      {{35, ItemKind::ST}, Inside, Qt::Key_End, Qt::ControlModifier, "ヴ 初SPコメ週"},
      // The arrows stay within the grid.
      {{0, ItemKind::Price}, All, Qt::Key_Up, {}, ""},
      {{0, ItemKind::Price}, AtStart, Qt::Key_Left, {}, ""},
      {{70, ItemKind::FirstSP}, All, Qt::Key_Down, {}, ""},
      {{70, ItemKind::FirstSP}, AtEnd, Qt::Key_Right, {}, ""},
      {{0, ItemKind::Price}, All, Qt::Key_Home, Qt::ControlModifier, ""},
  };
  for (const auto& c : cases) {
    CellEditor* editor = Cell(c.from.row, c.from.item);
    const QString name = CellName(c.from.row, c.from.item);
    SCOPED_TRACE(::testing::Message() << name.toStdString() << ", key " << QKeySequence(c.key | c.modifiers).toString().toStdString()
                                      << ", caret " << c.caret);
    const int length = static_cast<int>(editor->text().size());
    switch (c.caret) {
      case All: editor->selectAll(); break;
      case AtEnd: editor->end(false); break;
      case AtStart: editor->home(false); break;
      case Inside: editor->setCursorPosition(length / 2); break;
    }
    if (c.caret == Inside) ASSERT_TRUE(length >= 2 || c.key == Qt::Key_Home || c.key == Qt::Key_End || c.key == Qt::Key_Down);
    QCoreApplication::processEvents();
    Log().clear();
    QTest::keyClick(editor, c.key, c.modifiers);
    const QString heard = QString::fromUtf8(c.heard);
    if (heard.isEmpty()) {
      EXPECT_EQ(CellName(View()->current().row, View()->current().item), name);
      for (const QString& told : Told()) EXPECT_FALSE(told.startsWith(QStringLiteral("focus"))) << told.toStdString();
      continue;
    }
    EXPECT_EQ(CellName(View()->current().row, View()->current().item), heard);
    EXPECT_EQ(Joined(Told()), Joined({QStringLiteral("focus ") + heard}));
    EXPECT_TRUE(Notices().isEmpty()) << Joined(Notices());
    // As after Tab, the text is selected: typing replaces it.
    EXPECT_EQ(Editor()->selectedText(), Editor()->text());
  }
}

// Keys and the pointer that move the caret or change the selection in a
// cell tell the reader where the caret is now, on the cell, as a line edit
// tells it of its own text: a caret event where nothing is selected, a
// selection event (with the caret) where the selection changed. Typing
// tells the text that came first, then the caret.
TEST_F(AnnouncementTest, TheCaretAndTheSelectionInACellAreTold) {
  Start();
  Sheet().SetItem(0, ItemKind::Price, "120");
  CellEditor* editor = Cell(0, ItemKind::Price);
  editor->end(false);
  using Action = std::function<void()>;
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) -> Action {
    return [&, k, modifiers] { QTest::keyClick(editor, k, modifiers); };
  };
  const struct {
    const char* what;
    Action action;
    const char* told;
  } cases[] = {
      {"Left", key(Qt::Key_Left), "caret ア 価格 2"},
      {"Left", key(Qt::Key_Left), "caret ア 価格 1"},
      {"Home", key(Qt::Key_Home), "caret ア 価格 0"},
      {"Home again", key(Qt::Key_Home), ""},
      {"Shift+End", key(Qt::Key_End, Qt::ShiftModifier), "selection ア 価格 0-3 caret 3"},
      {"End ends the selection", key(Qt::Key_End), "selection ア 価格 -1--1 caret 3"},
      {"Shift+Left", key(Qt::Key_Left, Qt::ShiftModifier), "selection ア 価格 2-3 caret 2"},
      {"Left ends it", key(Qt::Key_Left), "selection ア 価格 -1--1 caret 1"},
      {"Right", key(Qt::Key_Right), "caret ア 価格 2"},
      {"typing", key(Qt::Key_5), "insert ア 価格 2 5 | caret ア 価格 3"},
      {"Backspace", key(Qt::Key_Backspace), "remove ア 価格 2 5 | caret ア 価格 2"},
      {"Ctrl+A", key(Qt::Key_A, Qt::ControlModifier), "selection ア 価格 0-3 caret 3"},
      {"typing over it", key(Qt::Key_9), "replace ア 価格 0 120 by 9 | selection ア 価格 -1--1 caret 1"},
      {"a click in the text", [&] { ClickCell(0, ItemKind::Price, 3); }, "caret ア 価格 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QCoreApplication::processEvents();
    Log().clear();
    c.action();
    EXPECT_EQ(Joined(Told()), c.told);
  }
}

// A changed cell tells what went and what came, where, whether the player
// typed it or the sheet changed under it (an undo, the guided entry), and
// never as a value change: the AT-SPI bridge warns of a value change of an
// object without a numeric value, and UI Automation's would speak the whole
// value at each key.
TEST_F(AnnouncementTest, ChangedCellsTellWhatChanged) {
  Start();
  struct {
    const char* name;
    std::function<void()> change;
    const char* told;
  } cases[] = {
      {"typed", [&] { TypeText(Cell(2, ItemKind::Price), QStringLiteral("12")); },
       "insert ウ 価格 0 1 | caret ウ 価格 1 | insert ウ 価格 1 2 | caret ウ 価格 2"},
      {"typed in a week", [&] { TypeText(Cell(2, ItemKind::Debut), QStringLiteral("４月")); },
       "insert ウ デビューOK週 0 ４ | caret ウ デビューOK週 1 | insert ウ デビューOK週 1 月 | caret ウ デビューOK週 2"},
      {"written by the sheet", [&] { Sheet().SetItem(30, ItemKind::ST, "3"); }, "insert ダ 放牧耐え回数 0 3"},
      {"changed by the sheet", [&] { Sheet().SetItem(30, ItemKind::ST, "31"); }, "insert ダ 放牧耐え回数 1 1"},
      {"replaced by the sheet", [&] { Sheet().SetItem(30, ItemKind::ST, "21"); }, "replace ダ 放牧耐え回数 0 3 by 2"},
      {"emptied", [&] { Sheet().SetItem(30, ItemKind::ST, ""); }, "remove ダ 放牧耐え回数 0 21"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QCoreApplication::processEvents();
    Log().clear();
    c.change();
    QStringList told = Told();
    told.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("focus")); });
    EXPECT_EQ(Joined(told), c.told);
    // (A notice on Windows is a value change of the window.)
    for (const Heard& heard : Log())
      if (heard.object != window.get()) EXPECT_NE(heard.type, QAccessible::ValueChanged) << heard.name.toStdString();
  }
  // Writing the text a cell holds already is no change and says nothing.
  Log().clear();
  Sheet().SetItem(2, ItemKind::Price, "12");
  EXPECT_TRUE(Log().empty());
}

// Undo and redo tell the reader what they did, to which cell, and what it
// holds now, whether the caret goes there or was there; a price the player
// types that comes near the best one says so where the caret is, and a
// highlighted cell says so when the caret comes to it (its description).
TEST_F(AnnouncementTest, UndoRedoAndHighlightingAreTold) {
  Start();
  Settings settings = window->settings();
  settings.ExecuteHighlight = true;
  settings.LatitudePrice = 10;
  window->applySettings(settings);
  Sheet().SetItem(1, ItemKind::Price, "100");
  const auto key = [this](Qt::Key k) {
    return [this, k] { QTest::keyClick(QApplication::focusWidget(), k, Qt::ControlModifier); };
  };
  Cell(0, ItemKind::Price);
  const struct {
    const char* what;
    std::function<void()> action;
    QStringList notices;
    const char* focus;  // the cell the caret comes to, if it moves
  } cases[] = {
      {"a price far below the best", [&] { TypeText(Editor(), QStringLiteral("9")); }, {}, ""},
      {"typed on, near the best", [&] { TypeText(Editor(), QStringLiteral("5")); },
       {QStringLiteral("最高値付近")}, ""},
      {"typed on, the best", [&] { TypeText(Editor(), QStringLiteral("0")); }, {}, ""},
      {"undo where the caret is", key(Qt::Key_Z), {QStringLiteral("元に戻しました。ア 価格 空欄")}, ""},
      {"redo", key(Qt::Key_Y), {QStringLiteral("やり直しました。ア 価格 950 最高値付近")}, ""},
      {"undo from another cell",
       [&] {
         Cell(5, ItemKind::Debut);
         QCoreApplication::processEvents();
         Log().clear();
         key(Qt::Key_Z)();
       },
       {QStringLiteral("元に戻しました。ア 価格 空欄")}, "ア 価格"},
      {"the common part",
       [&] {
         window->history().editCommonPart("p\tw\tn");
         key(Qt::Key_Z)();
       },
       {QStringLiteral("元に戻しました。共通部分")}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QCoreApplication::processEvents();
    Log().clear();
    c.action();
    EXPECT_EQ(Joined(Notices()), Joined(c.notices));
    const QString focus = QString::fromUtf8(c.focus);
    const QStringList told = Told();
    const auto moved = std::find_if(told.begin(), told.end(), [](const QString& t) { return t.startsWith(QStringLiteral("focus")); });
    if (focus.isEmpty()) {
      EXPECT_EQ(moved, told.end()) << Joined(told);
      continue;
    }
    EXPECT_EQ(LastFocus(), focus);
    // The notice comes after the move, which a reader presents at once,
    // cutting short what it was saying.
    const auto focusAt = std::find_if(Log().begin(), Log().end(), [](const Heard& h) { return h.type == QAccessible::Focus; });
    const auto noticeAt = std::find_if(Log().begin(), Log().end(), [](const Heard& h) {
      return h.role == QAccessible::Notification || (h.type == QAccessible::ValueChanged && h.valueEvent);
    });
    EXPECT_LT(focusAt - Log().begin(), noticeAt - Log().begin());
  }
  // The highlighted price says so to a reader that comes to it; the others
  // say nothing of the kind.
  Sheet().SetItem(0, ItemKind::Price, "950");
  EXPECT_EQ(CellInterface(0, ItemKind::Price)->text(QAccessible::Description), QStringLiteral("最高値付近"));
  EXPECT_EQ(CellInterface(1, ItemKind::Price)->text(QAccessible::Description), QString());
  EXPECT_EQ(CellInterface(0, ItemKind::ST)->text(QAccessible::Description), QString());
}

// An open tells the reader once that the whole table may show other texts,
// as a table view tells it of its model's reset, and no cell on its own.
TEST_F(AnnouncementTest, AnOpenIsOneResetOfTheTable) {
  Start();
  const std::string path = WriteFile("opened.kr", Document({"120", "110", "109"}, "p\tw\tn"));
  Cell(5, ItemKind::Debut);
  Log().clear();
  window->fileCommands().SetOpenFileName(path);
  window->fileCommands().Open(Sender::MainWindow);
  int resets = 0;
  int cellEvents = 0;
  for (const Heard& heard : Log()) {
    if (heard.type == QAccessible::TableModelChanged && heard.object == View()) ++resets;
    if (heard.target && !heard.target->object()) ++cellEvents;  // cells are no objects of their own
  }
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(cellEvents, 0);
  EXPECT_EQ(CellInterface(1, ItemKind::Price)->text(QAccessible::Value), QStringLiteral("110"));
}

// A reader (a magnifier following the caret, a braille display) asks where
// each character of the edited text stands: each rectangle covers that
// character as the cell shows it, and they follow each other as the
// characters do.
TEST_F(MainWindowTest, EachCharacterOfTheEditedTextIsWhereTheCellShowsIt) {
  Start();
  for (const Bytes& bytes : {Bytes("1234"), Bytes("2-3"), Bytes("\x82\x53\x8C\x8E")}) {
    const ItemKind item = bytes.size() == 4 && bytes[0] == '1' ? ItemKind::Price : ItemKind::Debut;
    SCOPED_TRACE(bytes);
    Sheet().SetItem(6, item, bytes);
    Cell(6, item)->home(false);
    window->copyButton()->setFocus();  // no caret in the picture
    const QRect cell = SheetView::CellRect(6, item);
    const QImage shown = View()->grab(cell).toImage();
    const qreal dpr = shown.devicePixelRatio();
    // The columns holding the text's ink, from the frame's inside.
    const QColor base = View()->cellPalette(6, item).color(QPalette::Base);
    int firstInk = shown.width();
    int lastInk = -1;
    for (int x = qCeil(3 * dpr); x < shown.width() - qCeil(3 * dpr); ++x)
      for (int y = qCeil(3 * dpr); y < shown.height() - qCeil(3 * dpr); ++y)
        if (shown.pixelColor(x, y) != base) {
          firstInk = std::min(firstInk, x);
          lastInk = std::max(lastInk, x);
        }
    ASSERT_LE(firstInk, lastInk);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(View())
                                         ->tableInterface()
                                         ->cellAt(6, static_cast<int>(item))
                                         ->textInterface();
    ASSERT_NE(text, nullptr);
    const QString characters = FromCp932(bytes);
    ASSERT_EQ(text->characterCount(), characters.size());
    // In the cell's coordinates.
    const auto at = [&](int offset) {
      const QRect global = text->characterRect(offset);
      return QRect(View()->mapFromGlobal(global.topLeft()) - cell.topLeft(), global.size());
    };
    const QRect first = at(0);
    const QRect last = at(static_cast<int>(characters.size()) - 1);
    EXPECT_LE(first.left() * dpr, firstInk + 1) << "first " << first.left();
    EXPECT_GT((first.right() + 1) * dpr, firstInk) << "first " << first.left();
    EXPECT_LE(last.left() * dpr, lastInk) << "last " << last.left();
    EXPECT_GE((last.right() + 1) * dpr, lastInk - 1) << "last " << last.right();
    for (int offset = 1; offset < characters.size(); ++offset)
      EXPECT_EQ(at(offset).left(), at(offset - 1).right() + 1) << offset;
    EXPECT_EQ(first.top(), last.top());
    EXPECT_TRUE(QRect(QPoint(), cell.size()).contains(first.center()));
  }
}

// The two averages are read as they show, each beside its caption; the box
// that frames them is the window's status bar, named by both, which a
// reader's command for the status bar reads from wherever the player is.
TEST_F(MainWindowTest, TheAveragesAreAStatusBarThatReadsThem) {
  Start();
  auto* box = window->findChild<QFrame*>(QStringLiteral("Bevel1"));
  ASSERT_NE(box, nullptr);
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(box);
  EXPECT_EQ(bar->role(), QAccessible::StatusBar);
  EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("平均価格 なし、平均放牧耐え回数 なし"));
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("120"));
  TypeText(Cell(1, ItemKind::Price), QStringLiteral("110"));
  TypeText(Cell(0, ItemKind::ST), QStringLiteral("3"));
  EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("平均価格 115、平均放牧耐え回数 3"));
  EXPECT_EQ(AccessibleName(window->priceLabel()), QStringLiteral("115"));
  EXPECT_EQ(AccessibleName(window->stLabel()), QStringLiteral("3"));
  EXPECT_EQ(AccessibleText(window->priceLabel(), QAccessible::Description), QStringLiteral("平均価格"));
  EXPECT_EQ(AccessibleText(window->stLabel(), QAccessible::Description), QStringLiteral("平均放牧耐え回数"));
  // A reader looking for the status bar walks the window's tree: the box
  // is in it.
  QAccessibleInterface* client = QAccessible::queryAccessibleInterface(window->centralWidget());
  EXPECT_GE(client->indexOfChild(bar), 0);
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
      {&options, "HighlightColor", "強調表示色：黒 (RGB 0, 0, 0)"},
  };
  // The guided entry's box names its field after the question.
  InputBox input(nullptr, 255);
  input.setQuestion(QStringLiteral("Kanaroll"), QStringLiteral("アの価格"), QString());
  EXPECT_EQ(AccessibleName(input.edit()), QStringLiteral("アの価格"));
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
