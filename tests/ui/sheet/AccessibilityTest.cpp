// What a screen reader is told: every grid cell names its letter and its
// column and offers its text, each move of the editor and each change of a
// cell is announced, the averages name what they show and carry their
// value, and the dialogs' fields are named by their labels.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QtMath>
#include <set>
#include <vector>

#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/Cp932.h"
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
    // The editor standing on the cell covers it and is its one child; the
    // cell's name is not repeated on it, so that a reader tells them apart.
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(Cell(c.row, c.item));
    EXPECT_EQ(editor->text(QAccessible::Name), QString());
    EXPECT_EQ(editor->rect(), rect);
    EXPECT_EQ(cell->childCount(), 1);
    EXPECT_EQ(cell->child(0), editor);
    EXPECT_EQ(cell->indexOfChild(editor), 0);
    EXPECT_EQ(editor->parent(), cell);
    EXPECT_EQ(cell->childAt(rect.center().x(), rect.center().y()), editor);
  }
  // No two cells share a name; the same cell is always the same object.
  std::set<QString> names;
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) names.insert(cellAt(row, item)->text(QAccessible::Name));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kRowCount * kItemCount));
  EXPECT_EQ(cellAt(5, ItemKind::ST), cellAt(5, ItemKind::ST));

  // A cell the editor has left has no child.
  EXPECT_EQ(cellAt(0, ItemKind::Price)->childCount(), 0);
  EXPECT_EQ(cellAt(0, ItemKind::Price)->child(0), nullptr);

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
  EXPECT_EQ(textOf(QAccessible::queryAccessibleInterface(Editor())), QStringLiteral("120"));
  EXPECT_EQ(textOf(cellAt(5, ItemKind::Price)), QString());
  EXPECT_TRUE(cellAt(4, ItemKind::Price)->state().focused);
  EXPECT_FALSE(cellAt(3, ItemKind::Debut)->state().focused);
  EXPECT_EQ(sheet->focusChild(), cellAt(4, ItemKind::Price));
  window->copyButton()->setFocus();
  EXPECT_FALSE(cellAt(4, ItemKind::Price)->state().focused);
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
    bool valueEvent;  // sent as QAccessibleValueChangeEvent
    QString value;
    QString inserted;  // text updates: the text after the change
  };
  static std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
  }
  static void Record(QAccessibleEvent* event) {
    auto* value = dynamic_cast<QAccessibleValueChangeEvent*>(event);
    auto* text = dynamic_cast<QAccessibleTextUpdateEvent*>(event);
    Log().push_back({event->type(), event->accessibleInterface(), event->object(), event->child(),
                     value != nullptr, value ? value->value().toString() : QString(),
                     text ? text->textInserted() : QString()});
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
  // The last object the reader was told has the focus: the cell for a move,
  // the editor standing on a cell when the focus comes from elsewhere.
  QString LastFocus() const {
    for (auto heard = Log().rbegin(); heard != Log().rend(); ++heard) {
      if (heard->type != QAccessible::Focus) continue;
      QAccessibleInterface* target = heard->target;
      if (!target) return QStringLiteral("<none>");
      if (target->object() == Editor()) return QStringLiteral("editor on ") + target->parent()->text(QAccessible::Name);
      return target->text(QAccessible::Name);
    }
    return QStringLiteral("<no focus event>");
  }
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

  // Coming in from the buttons, the focus arrives in the editor, and then
  // the reader is told the cell; the editor stands in the tree as the
  // cell's one child.
  window->copyButton()->setFocus();
  Cell(0, ItemKind::Price);
  window->copyButton()->setFocus();
  Log().clear();
  QTest::keyClick(window->copyButton(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Editor());
  EXPECT_EQ(LastFocus(), QStringLiteral("editor on ア 価格"));
  QCoreApplication::processEvents();
  EXPECT_EQ(LastFocus(), QStringLiteral("ア 価格"));
  QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(Editor());
  EXPECT_EQ(editor->parent(), CellInterface(0, ItemKind::Price));
  EXPECT_EQ(editor->parent()->indexOfChild(editor), 0);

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

// A changed cell tells its new text as a value change (the event class Qt's
// bridges read the value from) and as a text update, whether the player
// typed it or the sheet changed under it.
TEST_F(AnnouncementTest, ChangedCellsTellTheirNewText) {
  Start();
  struct {
    const char* name;
    std::function<void()> change;
    int row;
    ItemKind item;
    const char* text;
  } cases[] = {
      {"typed", [&] { TypeText(Cell(2, ItemKind::Price), QStringLiteral("12")); }, 2, ItemKind::Price, "12"},
      {"typed in a week", [&] { TypeText(Cell(2, ItemKind::Debut), QStringLiteral("４月")); }, 2,
       ItemKind::Debut, "４月"},
      {"written by the sheet", [&] { Sheet().SetItem(30, ItemKind::ST, "3"); }, 30, ItemKind::ST, "3"},
      {"emptied", [&] { Sheet().SetItem(30, ItemKind::ST, ""); }, 30, ItemKind::ST, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    c.change();
    QAccessibleInterface* cell = CellInterface(c.row, c.item);
    const Heard* value = nullptr;
    const Heard* text = nullptr;
    for (const Heard& heard : Log()) {
      if (heard.target != cell) continue;
      if (heard.type == QAccessible::ValueChanged) value = &heard;
      if (heard.type == QAccessible::TextUpdated) text = &heard;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->valueEvent);
    EXPECT_EQ(value->value, QString::fromUtf8(c.text));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->inserted, QString::fromUtf8(c.text));
    // Every value change is of the class the bridges read.
    for (const Heard& heard : Log())
      if (heard.type == QAccessible::ValueChanged) EXPECT_TRUE(heard.valueEvent);
  }
  // Writing the text a cell holds already is no change and says nothing.
  Log().clear();
  Sheet().SetItem(2, ItemKind::Price, "12");
  EXPECT_TRUE(Log().empty());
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
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(Editor())->textInterface();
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
