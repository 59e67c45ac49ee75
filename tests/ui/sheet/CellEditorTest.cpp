// The cell editor on a bare sheet, without a window: it shows what the sheet
// holds, reports the user's edits as the bytes to store, and keeps no copy
// of its own that could drift from the sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "tests/ui/GuiTestSupport.h"
#include "ui/sheet/CellEditor.h"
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
                     [this](int row, ItemKind item, const Bytes& bytes, EditKind) {
                       ++edits;
                       sheet.SetItem(row, item, bytes);
                     });
    sheet.SetChangeListener([this](int row, ItemKind item, const Bytes&) {
      if (row == editor.row() && item == editor.item()) editor.sheetChanged();
    });
    editor.show();
    editor.setFocus();
  }
  // Puts `bytes` into a cell as an open does, and the editor onto it.
  void Load(ItemKind item, const Bytes& bytes) {
    sheet.SetLoading(true);
    sheet.SetItem(kRow, item, bytes);
    sheet.SetLoading(false);
    editor.setCell(kRow, item, bytes.size());
  }

  ResultSheet sheet;
  CellEditor editor{nullptr, sheet};
  int edits = 0;
};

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
    editor.setCell(kRow + 1, c.item, 0);  // and away again
    editor.setCell(kRow, c.item, c.bytes.size());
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
