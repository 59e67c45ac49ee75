// The cell editor on a bare sheet, without a window: it shows what the sheet
// holds, reports the user's edits as the bytes to store, and keeps no copy
// of its own that could drift from the sheet.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <vector>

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
  const auto reader = [this] {
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&editor);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->editableTextInterface(), nullptr);
    field->editableTextInterface()->insertText(2, QStringLiteral("6"));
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

}  // namespace
}  // namespace kr::ui::test
