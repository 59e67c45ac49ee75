// The sheet's history on a bare sheet, without a window: which writes become
// which steps, what undo and redo write back, and the document's modified
// mark, which follows the history's clean state alone.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <vector>

#include "ui/document/Document.h"
#include "ui/sheet/SheetHistory.h"

namespace kr::ui::test {
namespace {

constexpr ItemKind P = ItemKind::Price;
constexpr ItemKind D = ItemKind::Debut;

// A sheet followed by a history, the way the document wires them.
class SheetHistoryTest : public ::testing::Test {
 protected:
  SheetHistoryTest() {
    sheet.SetChangeListener(
        [this](int row, ItemKind item, const Bytes& previous) { history.itemChanged(row, item, previous); });
    sheet.SetCommonPartListener([this](const Bytes& previous) { history.commonPartChanged(previous); });
  }
  std::vector<Bytes> Snapshot() const {
    return {sheet.Item(0, P), sheet.Item(0, D), sheet.Item(1, P), sheet.CommonPart()};
  }

  ResultSheet sheet;
  SheetHistory history{sheet};
};

struct Write {
  int row;  // -1: the common part
  ItemKind item;
  Bytes text;
  EditKind kind;
};

// Each case writes `before` (each a step of its own kind), then the steps;
// undoing walks back through the states after each expected step, and
// redoing forward again.
TEST_F(SheetHistoryTest, WritesBecomeTheExpectedSteps) {
  const struct {
    const char* name;
    std::vector<std::vector<Write>> steps;  // each inner list is one step
  } cases[] = {
      {"a run of typing in one cell", {{{0, P, "1", EditKind::Typing}, {0, P, "12", EditKind::Typing}}}},
      {"another cell starts a step",
       {{{0, P, "1", EditKind::Typing}}, {{1, P, "2", EditKind::Typing}}, {{0, P, "13", EditKind::Typing}}}},
      {"an emptied cell stands alone",
       {{{0, P, "9", EditKind::Typing}}, {{0, P, "", EditKind::Typing}}, {{0, P, "7", EditKind::Typing}}}},
      {"a paste and a program's write are steps of their own",
       {{{0, D, "a", EditKind::Typing}}, {{0, D, "ab", EditKind::Paste}}, {{0, D, "abc", EditKind::Other}},
        {{0, D, "abcd", EditKind::Typing}}}},
      {"the common part", {{{-1, P, "x\ty\tz", EditKind::Other}}, {{-1, P, "\t\t", EditKind::Other}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    history.startAfresh();
    std::vector<std::vector<Bytes>> states{Snapshot()};
    for (const auto& step : c.steps) {
      for (const Write& w : step) {
        if (w.row < 0)
          sheet.SetCommonPart(w.text);
        else
          history.edit(w.row, w.item, w.text, w.kind);
      }
      states.push_back(Snapshot());
    }
    EXPECT_EQ(history.stack().count(), static_cast<int>(c.steps.size()));
    for (auto state = states.rbegin() + 1; state != states.rend(); ++state) {
      history.undo();
      EXPECT_EQ(Snapshot(), *state);
    }
    EXPECT_FALSE(history.stack().canUndo());
    for (auto state = states.begin() + 1; state != states.end(); ++state) {
      history.redo();
      EXPECT_EQ(Snapshot(), *state);
    }
    EXPECT_FALSE(history.stack().canRedo());
    // Undo and redo wrote through the sheet without being recorded again.
    EXPECT_EQ(history.stack().count(), static_cast<int>(c.steps.size()));
    history.startAfresh();
    for (int row : {0, 1})
      for (ItemKind item : kAllItems) sheet.SetItem(row, item, "");
    sheet.SetCommonPart("");
  }
}

TEST_F(SheetHistoryTest, TheTextBeforeComesFromTheSheetsNotice) {
  sheet.SetLoading(true);
  sheet.SetItem(4, P, "100");  // as an open fills the cells: no step
  sheet.SetLoading(false);
  EXPECT_EQ(history.stack().count(), 0);
  history.edit(4, P, "1005", EditKind::Typing);
  history.undo();
  EXPECT_EQ(sheet.Item(4, P), "100");
  history.redo();
  EXPECT_EQ(sheet.Item(4, P), "1005");
}

// A run that ends where it began leaves nothing that Ctrl+Z would visibly
// do nothing with, and what is typed after it is a step of its own.
TEST_F(SheetHistoryTest, ARunBackToItsStartLeavesNoStep) {
  sheet.SetLoading(true);
  sheet.SetItem(0, P, "5");
  sheet.SetCommonPart("a\tb\tc");
  sheet.SetLoading(false);
  history.edit(2, P, "3", EditKind::Other);  // an earlier step of the same kind
  history.endTypingRun();
  history.edit(0, P, "56", EditKind::Typing);
  history.edit(0, P, "5", EditKind::Typing);
  EXPECT_EQ(history.stack().count(), 1);
  history.edit(0, P, "57", EditKind::Typing);
  EXPECT_EQ(history.stack().count(), 2);
  history.undo();
  EXPECT_EQ(sheet.Item(0, P), "5");
  EXPECT_EQ(sheet.Item(2, P), "3");

  // The common part alike, within one run of its dialog.
  history.startAfresh();
  history.startCommonPartRun();
  sheet.SetCommonPart("ax\tb\tc");
  sheet.SetCommonPart("a\tb\tc");
  history.endCommonPartRun();
  EXPECT_EQ(history.stack().count(), 0);
  // Two runs are two steps; the writes of one run are one.
  for (const char* text : {"1\tb\tc", "12\tb\tc"}) {
    history.startCommonPartRun();
    sheet.SetCommonPart(Bytes(text) + "x");
    sheet.SetCommonPart(text);
    history.endCommonPartRun();
  }
  EXPECT_EQ(history.stack().count(), 2);
  history.undo();
  EXPECT_EQ(sheet.CommonPart(), "1\tb\tc");
}

// The document's modified mark is the history's clean state, whatever
// changed the sheet.
TEST(DocumentTest, ModifiedFollowsTheHistoryAlone) {
  Document document;
  ResultSheet& sheet = document.sheet();
  QSignalSpy marks(&document, &Document::modifiedChanged);
  SheetHistory& history = document.history();
  EXPECT_FALSE(sheet.Modified());

  const struct {
    const char* what;
    std::function<void()> act;
    bool modified;
  } steps[] = {
      {"a week typed", [&] { history.edit(0, D, "3", EditKind::Typing); }, true},
      {"undone back to the start", [&] { history.undo(); }, false},
      {"redone", [&] { history.redo(); }, true},
      {"saved", [&] { document.markSaved(); }, false},
      {"a price typed and then taken back", [&] {
         history.edit(0, P, "5", EditKind::Typing);
         history.endTypingRun();
         document.markSaved();
         history.edit(0, P, "56", EditKind::Typing);
         history.edit(0, P, "5", EditKind::Typing);
       }, false},
      {"a program's write", [&] { sheet.SetItem(3, ItemKind::ST, "2"); }, true},
      {"undone to the saved state", [&] { history.undo(); }, false},
      {"undone past it", [&] { history.undo(); }, true},
      {"a write while loading", [&] {
         document.markSaved();
         sheet.SetLoading(true);
         sheet.SetItem(9, P, "1");
         sheet.SetLoading(false);
       }, false},
      {"the common-part dialog closed, nothing changed", [&] {
         document.commonPartDialogShown();
         document.commonPartDialogClosed();
       }, true},
      {"and that is not undone", [&] {
         history.edit(5, P, "1", EditKind::Typing);
         history.undo();
       }, true},
      {"a replaced document", [&] {
         document.replaced();
         document.markSaved();
       }, false},
      {"the common part changed in its dialog", [&] {
         document.commonPartDialogShown();
         sheet.SetCommonPart("p\tw\tn");
         document.commonPartDialogClosed();
       }, true},
      {"undone", [&] { history.undo(); }, false},
      {"a restored document", [&] { document.replaced(); }, true},
      {"the first change after it undone", [&] {
         history.edit(0, P, "1", EditKind::Typing);
         history.undo();
       }, true},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(sheet.Modified(), step.modified) << step.what;
    ASSERT_FALSE(marks.isEmpty()) << step.what;
    EXPECT_EQ(marks.last().at(0).toBool(), step.modified) << step.what;
  }
}

TEST(DocumentTest, EveryChangeOutsideLoadingCountsAndEveryCellIsReported) {
  Document document;
  ResultSheet& sheet = document.sheet();
  QSignalSpy cells(&document, &Document::itemChanged);
  const auto start = document.changes();
  document.history().edit(0, P, "1", EditKind::Typing);
  sheet.SetCommonPart("c");
  document.history().undo();
  document.history().undo();
  EXPECT_EQ(document.changes(), start + 4);
  sheet.SetLoading(true);
  sheet.SetItem(7, D, "x");
  sheet.SetLoading(false);
  EXPECT_EQ(document.changes(), start + 4);
  ASSERT_EQ(cells.size(), 3);  // the cells' changes, undo and loading included
  EXPECT_EQ(cells.at(1).at(0).toInt(), 0);
  EXPECT_EQ(cells.at(2).at(0).toInt(), 7);
}

}  // namespace
}  // namespace kr::ui::test
