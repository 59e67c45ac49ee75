// The cell editor on a bare sheet, without a window: it shows what the sheet
// holds, reports the user's edits as the bytes to store, and keeps no copy
// of its own that could drift from the sheet; and the editing rules every
// cell keeps: the price key filter, the byte limits counted in Shift-JIS,
// what pastes, drops and input-method commits may bring, full-width
// numbers, and bytes that are not valid Shift-JIS.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <vector>

#include "sheet/Statistics.h"
#include "tests/sheet/SheetNotices.h"
#include "tests/ui/GuiTestSupport.h"
#include "ui/sheet/CellEditor.h"
#include "ui/sheet/SheetAccessibility.h"
#include "ui/platform/Cp932.h"

namespace kr::ui::test {
namespace {

constexpr int kRow = 3;

class CellEditorTest : public ::testing::Test {
 protected:
  CellEditorTest() {
    // Wired as the window wires them: edits go into the sheet, and the
    // sheet's notices for the editor's cell come back to it.
    QObject::connect(&editor, &CellEditor::edited,
                     [this](int row, ItemKind item, const Bytes& bytes, EditKind kind) {
                       ++edits;
                       reported.emplace_back(bytes, kind);
                       sheet.SetItem(row, item, bytes);
                     });
    notices.onItem = [this](int row, ItemKind item) { editor.sheetChanged(row, item); };
    notices.onReplaced = [this] { editor.sheetReplaced(); };
    editor.show();
    editor.setFocus();
  }
  // Puts `bytes` into a cell as an open does, and the editor onto it.
  void Load(ItemKind item, const Bytes& bytes) {
    ResultSheet::Items items;
    items[kRow][static_cast<std::size_t>(item)] = bytes;
    sheet.Replace(items, "");
    editor.setCell(kRow, item);
  }
  // Puts the editor on a cell, the caret at the end, as a click behind the
  // cell's text does; the editor then stands for that cell.
  CellEditor* Cell(int row, ItemKind item) {
    editor.setCell(row, item);
    editor.end(false);
    return &editor;
  }

  ResultSheet sheet;
  kr::test::SheetNotices notices{sheet};
  // As the view does before it makes its editor: screen readers see the
  // editor as the sheet's.
  const bool describedForReaders_ = (InstallSheetAccessibility(), true);
  CellEditor editor{nullptr, sheet};
  int edits = 0;
  std::vector<std::pair<Bytes, EditKind>> reported;
};

// The entry of the editor's context menu whose text (before the short-cut)
// is `text`, the menu opened at the caret.
QAction* MenuEntry(CellEditor& editor, const QString& text) {
  QContextMenuEvent request(QContextMenuEvent::Keyboard, editor.rect().center(),
                            editor.mapToGlobal(editor.rect().center()));
  QCoreApplication::sendEvent(&editor, &request);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return nullptr;
  for (QAction* entry : menu->actions())
    if (entry->text().section(QLatin1Char('\t'), 0, 0) == text) return entry;
  return nullptr;
}

void Triggered(CellEditor& editor, const QString& text) {
  QAction* entry = MenuEntry(editor, text);
  ASSERT_NE(entry, nullptr) << text.toStdString();
  ASSERT_TRUE(entry->isEnabled()) << text.toStdString();
  entry->trigger();
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
}

TEST_F(CellEditorTest, EveryLoadedByteSurvivesAVisit) {
  const struct {
    ItemKind item;
    Bytes bytes;
  } cases[] = {
      {ItemKind::Price, "123456"},                  // longer than typing allows
      {ItemKind::Price, "\x82\x50\x82\x51"},        // full-width digits, never folded unasked
      {ItemKind::ST, " 1"},                         // a blank a number cell would not take
      {ItemKind::Debut, "\x85\x40x"},               // not valid Shift-JIS
      {ItemKind::Debut, "ab\x81"},                  // a lead byte without its trail
      {ItemKind::FirstSP, "\x1A\x7F\x1C"},          // control codes
      {ItemKind::FirstSP, "\\~\xB1\x83\x94"},       // backslash, tilde, half-width ｱ, ヴ
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Load(c.item, c.bytes);
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClick(&editor, Qt::Key_Home);
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    editor.setCell(kRow + 1, c.item);  // and away again
    editor.setCell(kRow, c.item);
    EXPECT_EQ(sheet.Item(kRow, c.item), c.bytes);
    EXPECT_EQ(edits, 0);
  }
}

TEST_F(CellEditorTest, TypedTextIsStoredWithFullWidthNumbersFolded) {
  const struct {
    ItemKind item;
    QString typed;
    Bytes stored;
  } cases[] = {
      {ItemKind::Price, QStringLiteral("１２０"), "120"},
      {ItemKind::Price, QStringLiteral("－５／"), "-5/"},
      {ItemKind::ST, QStringLiteral("３＋"), "3+"},
      {ItemKind::Debut, QStringLiteral("１週"), "\x82\x50\x8F\x54"},  // words keep their width
      {ItemKind::FirstSP, QStringLiteral("〜"), "\x81\x60"},  // a JIS form as its Windows one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Load(c.item, "");
    TypeText(&editor, c.typed);
    EXPECT_EQ(sheet.Item(kRow, c.item), c.stored);
    EXPECT_EQ(editor.text(), FromCp932(c.stored));  // what is shown is what is stored
  }
}

// However the player edits a cell, the edit is reported once, where it came
// in, with the kind the history needs (a run of typing merges; a paste, a
// cut, a drop are steps of their own).
TEST_F(CellEditorTest, EveryWayOfEditingIsReportedOnceWithItsKind) {
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    return [this, k, modifiers] { QTest::keyClick(&editor, k, modifiers); };
  };
  const auto all = [this](std::function<void()> then) {
    return [this, then] {
      editor.selectAll();
      then();
    };
  };
  const auto clipboard = [](const char* text, std::function<void()> then) {
    return [text, then] {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
      then();
    };
  };
  const auto drop = [this] {
    QMimeData data;
    data.setText(QStringLiteral("8"));
    const QPointF at(editor.width() - 3, editor.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &enter);
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &event);
  };
  // What a reader writes into the cell comes in here.
  const auto reader = [this] {
    editor.setCursorPosition(2);
    editor.insertText(QStringLiteral("6"));
  };
  const struct {
    const char* way;
    std::function<void()> edit;
    Bytes stored;
    EditKind kind;
  } cases[] = {
      {"a typed character", key(Qt::Key_4), "124", EditKind::Typing},
      {"Backspace", key(Qt::Key_Backspace), "1", EditKind::Typing},
      {"Delete", [&] {
         key(Qt::Key_Home)();
         key(Qt::Key_Delete)();
       }, "2", EditKind::Typing},
      {"an input method's commit", [this] { CommitText(&editor, QStringLiteral("5")); }, "125", EditKind::Typing},
      {"Ctrl+X", all(key(Qt::Key_X, Qt::ControlModifier)), "", EditKind::Other},
      {"Ctrl+V", clipboard("9", key(Qt::Key_V, Qt::ControlModifier)), "129", EditKind::Paste},
      {"the menu's cut", all([this] { Triggered(editor, QLineEdit::tr("Cu&t")); }), "", EditKind::Other},
      {"the menu's delete", all([this] { Triggered(editor, QLineEdit::tr("Delete")); }), "", EditKind::Other},
      {"the menu's paste", clipboard("7", [this] { Triggered(editor, QLineEdit::tr("&Paste")); }), "127",
       EditKind::Paste},
      {"a drop", drop, "128", EditKind::Other},
      {"a screen reader's insertion", reader, "126", EditKind::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    Load(ItemKind::Debut, "12");
    editor.end(false);
    reported.clear();
    c.edit();
    EXPECT_EQ(sheet.Item(kRow, ItemKind::Debut), c.stored);
    EXPECT_EQ(reported, (std::vector<std::pair<Bytes, EditKind>>{{c.stored, c.kind}}));
  }
  // What edits nothing reports nothing: moving, selecting, copying.
  Load(ItemKind::Debut, "12");
  reported.clear();
  const std::function<void()> noEdits[] = {key(Qt::Key_Home), key(Qt::Key_End, Qt::ShiftModifier),
                                            key(Qt::Key_C, Qt::ControlModifier),
                                            [this] { Triggered(editor, QLineEdit::tr("&Copy")); }};
  for (const auto& move : noEdits) move();
  EXPECT_TRUE(reported.empty());
}

// A text given longer than typing allows may be corrected, never made
// longer; a new text from the sheet sets the length that counts.
TEST_F(CellEditorTest, TheGivenLengthFollowsTheSheetNotTheEditorsEcho) {
  Load(ItemKind::Price, "123456");
  QTest::keyClick(&editor, Qt::Key_End);
  QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(sheet.Item(kRow, ItemKind::Price), "12345");
  EXPECT_EQ(editor.givenLength(), 6u);  // the editor's own edit came back
  TypeText(&editor, QStringLiteral("7"));
  EXPECT_EQ(sheet.Item(kRow, ItemKind::Price), "123457");
  TypeText(&editor, QStringLiteral("8"));
  EXPECT_EQ(sheet.Item(kRow, ItemKind::Price), "123457");

  // The sheet gives the cell a new text (an answer, an undo): it shows, and
  // its length counts from now on; nothing is reported back.
  const int before = edits;
  sheet.SetItem(kRow, ItemKind::Price, "12");
  EXPECT_EQ(edits, before);
  EXPECT_EQ(editor.text(), QStringLiteral("12"));
  EXPECT_EQ(editor.givenLength(), 2u);
  QTest::keyClick(&editor, Qt::Key_End);
  TypeText(&editor, QStringLiteral("345"));
  EXPECT_EQ(sheet.Item(kRow, ItemKind::Price), "1234");
}

// The edit the editor reports comes back as the sheet's notice; it must not
// reset what the player is doing in the cell.
TEST_F(CellEditorTest, ItsOwnEditComingBackKeepsTheCaretAndTheLineEditsState) {
  Load(ItemKind::Debut, "");
  TypeText(&editor, QStringLiteral("123"));
  QTest::keyClick(&editor, Qt::Key_Home);
  QTest::keyClick(&editor, Qt::Key_Right);
  TypeText(&editor, QStringLiteral("x"));
  EXPECT_EQ(sheet.Item(kRow, ItemKind::Debut), "1x23");
  EXPECT_EQ(editor.cursorPosition(), 2);
  // Bytes dropped by an edit (a mark deleted next to them) are stored as
  // shown: the editor shows exactly what the sheet holds.
  Load(ItemKind::Debut, "\x85\x40x\x85\x40");
  QTest::keyClick(&editor, Qt::Key_Home);
  QTest::keyClick(&editor, Qt::Key_Delete);
  EXPECT_EQ(sheet.Item(kRow, ItemKind::Debut), "x");
  EXPECT_EQ(editor.text(), QStringLiteral("x"));
}

// --- the editing rules --------------------------------------------------------

TEST_F(CellEditorTest, PriceKeyFilterLetsDigitsAndSignsThrough) {
  struct Key {
    const char* name;
    std::function<void(QWidget*)> press;
    bool passes;
  };
  auto typed = [](const QString& text) { return [text](QWidget* w) { TypeText(w, text); }; };
  auto key = [](Qt::Key k) { return [k](QWidget* w) { QTest::keyClick(w, k); }; };
  const Key keys[] = {
      {"5", typed("5"), true},          {"+", typed("+"), true},
      {"-", typed("-"), true},          {"/", typed("/"), true},
      {"a", typed("a"), false},         {"blank", typed(" "), false},
      {"full stop", typed("."), false}, {"full-width 5", typed(QStringLiteral("５")), true},
      {"katakana", typed(QStringLiteral("ア")), false},
  };
  CellEditor* price = Cell(0, ItemKind::Price);
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    price->clear();
    k.press(price);
    EXPECT_EQ(price->text().isEmpty(), !k.passes) << price->text().toStdString();
  }
  // Backspace gets through; Enter is discarded without harm.
  price->setText(QString());
  TypeText(price, QStringLiteral("12"));
  key(Qt::Key_Backspace)(price);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "1");
  key(Qt::Key_Return)(price);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "1");

  // The other cells take any character CP932 holds.
  TypeText(Cell(0, ItemKind::ST), QStringLiteral("a"));
  EXPECT_EQ(sheet.Item(0, ItemKind::ST), "a");
}

// The editing short-cuts work in a price cell, and pasted text is not key
// filtered. Undo and redo are the sheet's (the window's 編集 menu): the line
// edit's own history, which knows one cell only, never answers them.
TEST_F(CellEditorTest, EditingShortcutsWorkInPriceCellsAndPastedTextIsNotKeyFiltered) {
  CellEditor* price = Cell(0, ItemKind::Price);
  TypeText(price, QStringLiteral("12"));
  QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(price->selectedText(), QStringLiteral("12"));
  QTest::keyClick(price, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
  QTest::keyClick(price, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "");
  for (const QKeySequence::StandardKey history : {QKeySequence::Undo, QKeySequence::Redo}) {
    const QKeySequence keys(history);
    QTest::keySequence(price, keys);
    EXPECT_EQ(sheet.Item(0, ItemKind::Price), "") << keys.toString().toStdString();
    EXPECT_TRUE(price->text().isEmpty());
  }

  QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
  price->clear();
  QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "ab");
}

// A paste longer than the cell's byte limit is cut at the limit, at a
// character boundary, as a Windows edit field cuts it; a character that
// Shift-JIS cannot hold still refuses the whole paste.
TEST_F(CellEditorTest, LongPastesAreCutAtTheByteLimit) {
  const struct {
    const char* name;
    ItemKind item;
    QString before;
    int cursor;
    QString pasted;
    Bytes after;
  } cases[] = {
      {"price at the end", ItemKind::Price, QStringLiteral("12"), 2, QStringLiteral("345"), "1234"},
      {"price in the middle", ItemKind::Price, QStringLiteral("12"), 1, QStringLiteral("789"), "1782"},
      {"price full already", ItemKind::Price, QStringLiteral("1234"), 4, QStringLiteral("5"), "1234"},
      {"week, two-byte letters", ItemKind::Debut, QString(), 0, QStringLiteral("アイウエオ"),
       "\x83\x41\x83\x43\x83\x45\x83\x47"},
      {"week, no half letter", ItemKind::Debut, QStringLiteral("a"), 1, QStringLiteral("アイウエ"),
       "a\x83\x41\x83\x43\x83\x45"},
      {"grazing count", ItemKind::ST, QString(), 0, QStringLiteral("123"), "12"},
      {"not Shift-JIS", ItemKind::Debut, QString(), 0, QStringLiteral("ア\U0001F600"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CellEditor* cell = Cell(1, c.item);
    cell->selectAll();
    if (c.before.isEmpty())
      QTest::keyClick(cell, Qt::Key_Delete);
    else
      TypeText(cell, c.before);
    cell->setCursorPosition(c.cursor);
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sheet.Item(1, c.item), c.after);
  }
}

// Japanese players often leave the input method on: prices and grazing
// counts take the full-width digits and signs it produces as the ASCII ones,
// however they arrive; other characters stay refused in price cells, and
// week cells keep full-width text as it is. The input method is off in the
// number cells and on in the week cells.
TEST_F(CellEditorTest, FullWidthNumbersCountInPriceAndGrazingCells) {
  auto commit = [](QWidget* w, const QString& text) { CommitText(w, text); };
  auto type = [](QWidget* w, const QString& text) { TypeText(w, text); };
  auto paste = [](QWidget* w, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
  };
  const struct {
    const char* name;
    ItemKind item;
    std::function<void(QWidget*, const QString&)> enter;
    QString text;
    Bytes stored;
  } cases[] = {
      {"committed price", ItemKind::Price, commit, QStringLiteral("８８８８"), "8888"},
      {"committed signs", ItemKind::Price, commit, QStringLiteral("＋－／１"), "+-/1"},
      {"typed price", ItemKind::Price, type, QStringLiteral("１２０"), "120"},
      {"pasted price", ItemKind::Price, paste, QStringLiteral("９９"), "99"},
      {"committed grazing count", ItemKind::ST, commit, QStringLiteral("１２"), "12"},
      {"pasted grazing count", ItemKind::ST, paste, QStringLiteral("３"), "3"},
      {"committed katakana in a price", ItemKind::Price, commit, QStringLiteral("ア"), ""},
      {"week keeps full-width", ItemKind::Debut, commit, QStringLiteral("５月"), "\x82\x54\x8C\x8E"},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.enter(Cell(row, c.item), c.text);
    EXPECT_EQ(sheet.Item(row, c.item), c.stored);
    ++row;
  }
  // The averages count them.
  for (int r = 0; r < row; ++r) sheet.SetItem(r, ItemKind::Price, "");
  CommitText(Cell(40, ItemKind::Price), QStringLiteral("１００"));
  TypeText(Cell(41, ItemKind::Price), QStringLiteral("２００"));
  EXPECT_EQ(AveragePriceText(sheet), "150");

  // The input method: off in the number cells (a count typed with it on
  // would wait underlined for an extra Enter), on in the week cells, also as
  // the platform asks before it switches it.
  for (ItemKind item : kAllItems) {
    Cell(30, item);
    EXPECT_EQ(editor.testAttribute(Qt::WA_InputMethodEnabled), IsWeekItem(item)) << static_cast<int>(item);
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(&editor, &query);
    EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), IsWeekItem(item)) << static_cast<int>(item);
  }
}

TEST_F(CellEditorTest, TypedLengthLimitsCountShiftJisBytes) {
  struct Case {
    ItemKind item;
    QString typed;
    Bytes stored;
  };
  const Case cases[] = {
      {ItemKind::Price, QStringLiteral("12345"), "1234"},
      {ItemKind::ST, QStringLiteral("123"), "12"},
      {ItemKind::ST, QStringLiteral("ア1"), "\x83\x41"},
      {ItemKind::Debut, QStringLiteral("アイウエオ"), "\x83\x41\x83\x43\x83\x45\x83\x47"},
      {ItemKind::FirstSP, QStringLiteral("ｱｲｳｴｵｶｷｸｹ"), "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8"},
      {ItemKind::FirstSP, QStringLiteral("1234567ア"), "1234567"},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TypeText(Cell(row, c.item), c.typed);
    EXPECT_EQ(sheet.Item(row, c.item), c.stored);
    EXPECT_EQ(editor.text(), FromCp932(c.stored));
    ++row;
  }
}

TEST_F(CellEditorTest, CharactersShiftJisCannotHoldAreRefusedAndJisFormsStoredAsWindowsForms) {
  CellEditor* debut = Cell(0, ItemKind::Debut);
  TypeText(debut, QStringLiteral("한"));
  CommitText(debut, QStringLiteral("😀"));
  QGuiApplication::clipboard()->setText(QStringLiteral("é"));
  QTest::keyClick(debut, Qt::Key_V, Qt::ControlModifier);
  QGuiApplication::clipboard()->setText(QStringLiteral("a\tb"));  // a TAB would split the row
  QTest::keyClick(debut, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(debut->text().isEmpty());
  EXPECT_EQ(sheet.Item(0, ItemKind::Debut), "");
  EXPECT_EQ(edits, 0);

  // WAVE DASH and MINUS SIGN, as Linux input methods produce them.
  CommitText(debut, QStringLiteral("\u301C\u2212"));
  EXPECT_EQ(sheet.Item(0, ItemKind::Debut), "\x81\x60\x81\x7C");
  EXPECT_EQ(debut->text(), QStringLiteral("\uFF5E\uFF0D"));
}

// A cell given a text longer than typing allows (a file, a guided answer)
// may be corrected, never made longer; once the sheet gives it a short
// text, the limit binds again.
TEST_F(CellEditorTest, AnOverLongGivenTextMayBeShortenedButNotLengthened) {
  sheet.SetItem(0, ItemKind::Price, "123456");
  CellEditor* price = Cell(0, ItemKind::Price);
  EXPECT_EQ(price->text(), QStringLiteral("123456"));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "123456");
  TypeText(price, QStringLiteral("7"));  // longer than it is: refused
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "123456");
  QTest::keyClick(price, Qt::Key_Backspace);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "12345");
  TypeText(price, QStringLiteral("8"));  // back to the length it was given
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "123458");
  TypeText(price, QStringLiteral("9"));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "123458");
  price->home(false);
  QTest::keyClick(price, Qt::Key_Delete);
  TypeText(price, QStringLiteral("9"));  // a digit corrected
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "923458");
  // The length given stays the cell's while the editor is elsewhere.
  Cell(1, ItemKind::Price);
  price = Cell(0, ItemKind::Price);
  QTest::keyClick(price, Qt::Key_Backspace);
  TypeText(price, QStringLiteral("0"));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "923450");
  // Once the sheet gives the cell a short text, the limit binds again.
  sheet.SetItem(0, ItemKind::Price, "5");
  price->end(false);
  TypeText(price, QStringLiteral("6789"));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "5678");
}

TEST_F(CellEditorTest, InvalidShiftJisStaysByteForByteUntilTheCellIsEdited) {
  const Bytes invalid = "A\x81\x20\xFF";
  ASSERT_FALSE(IsValidCp932(invalid));
  sheet.SetItem(0, ItemKind::Debut, invalid);
  CellEditor* debut = Cell(0, ItemKind::Debut);
  EXPECT_EQ(debut->text(), FromCp932(invalid));
  EXPECT_NE(debut->text(), QStringLiteral("A B"));
  EXPECT_EQ(sheet.Item(0, ItemKind::Debut), invalid);
  EXPECT_EQ(sheet.Item(1, ItemKind::Debut), "");
  // Moving through the cell changes nothing.
  QTest::keyClick(debut, Qt::Key_End);
  QTest::keyClick(debut, Qt::Key_Home);
  EXPECT_EQ(sheet.Item(0, ItemKind::Debut), invalid);

  // An edit stores what the cell shows, without the marks.
  QTest::keyClick(debut, Qt::Key_End);
  TypeText(debut, QStringLiteral("B"));
  const Bytes stored = sheet.Item(0, ItemKind::Debut);
  EXPECT_EQ(stored, "A B");  // no substitute byte is stored
  EXPECT_EQ(debut->text(), QStringLiteral("A B"));

  // A mark cannot be pasted into a cell.
  for (char16_t mark : {u'\uFFFD', u'\u001A'}) {
    QGuiApplication::clipboard()->setText(QString(QChar(mark)));
    QTest::keyClick(debut, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sheet.Item(0, ItemKind::Debut), stored);
  }

  // Bytes the codec knows no character for (U+FFFD) behave alike.
  sheet.SetItem(1, ItemKind::Debut, "\x85\x40x");
  EXPECT_EQ(Cell(1, ItemKind::Debut)->text(), QStringLiteral("\uFFFDx"));
  QTest::keyClick(&editor, Qt::Key_End);
  QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(sheet.Item(1, ItemKind::Debut), "");
}

// A text the sheet gives the editor's cell (an answer, an undo) shows from
// its start, as a long week text must.
TEST_F(CellEditorTest, AGivenTextShowsFromItsStart) {
  CellEditor* debut = Cell(0, ItemKind::Debut);
  sheet.SetItem(0, ItemKind::Debut, "\x82\x53\x8C\x8E\x82\x50\x8F\x54");  // ４月１週
  EXPECT_EQ(debut->text(), QStringLiteral("４月１週"));
  EXPECT_EQ(debut->cursorPosition(), 0);
}

}  // namespace
}  // namespace kr::ui::test
