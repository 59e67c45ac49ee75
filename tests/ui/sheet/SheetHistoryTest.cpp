// The sheet's history on a bare sheet, without a window: which edits become
// which steps and what undo and redo write back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/sheet/SheetNotices.h"
#include "ui/sheet/SheetHistory.h"

namespace kr::ui::test {
namespace {

constexpr ItemKind P = ItemKind::Price;
constexpr ItemKind D = ItemKind::Debut;

// A sheet and the history that its edits go through.
class SheetHistoryTest : public ::testing::Test {
 protected:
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
          history.editCommonPart(w.text);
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
    sheet.Replace({}, "");
    history.startAfresh();
  }
}

// The step is pushed where the edit is made, with what the cell held then:
// it needs no copy of the sheet, and its replays are the sheet's notices.
TEST_F(SheetHistoryTest, EachEditIsWrittenOnceAndItsReplaysAreNotices) {
  ResultSheet::Items opened;
  opened[4][0] = "100";
  sheet.Replace(opened, "");  // as an open fills the cells: no step
  EXPECT_EQ(history.stack().count(), 0);
  kr::test::SheetNotices seen(sheet);
  std::vector<std::pair<int, ItemKind>> replayed;
  QObject::connect(&history, &SheetHistory::replayed,
                   [&](int row, ItemKind item) { replayed.emplace_back(row, item); });
  history.edit(4, P, "1005", EditKind::Typing);
  history.edit(4, P, "1005", EditKind::Typing);  // the same text: no edit
  history.edit(0, D, "x", EditKind::Other);
  history.editCommonPart("a\tb\tc");
  history.undo();
  history.undo();
  EXPECT_EQ(sheet.Item(0, D), "");
  history.undo();
  EXPECT_EQ(sheet.Item(4, P), "100");
  history.redo();
  EXPECT_EQ(sheet.Item(4, P), "1005");
  using Notice = kr::test::SheetNotices::ItemNotice;
  EXPECT_EQ(seen.items, (std::vector<Notice>{{4, P, "100", "1005"},
                                             {0, D, "", "x"},
                                             {0, D, "x", ""},
                                             {4, P, "1005", "100"},
                                             {4, P, "100", "1005"}}));
  EXPECT_EQ(seen.commonParts, (std::vector<std::pair<Bytes, Bytes>>{{"", "a\tb\tc"}, {"a\tb\tc", ""}}));
  EXPECT_EQ(replayed, (std::vector<std::pair<int, ItemKind>>{{-1, P}, {0, D}, {4, P}, {4, P}}));
  EXPECT_EQ(history.stack().count(), 3);
}

// A run that ends where it began leaves nothing that Ctrl+Z would visibly
// do nothing with, and what is typed after it is a step of its own.
TEST_F(SheetHistoryTest, ARunBackToItsStartLeavesNoStep) {
  ResultSheet::Items opened;
  opened[0][0] = "5";
  sheet.Replace(opened, "a\tb\tc");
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
  history.editCommonPart("ax\tb\tc");
  history.editCommonPart("a\tb\tc");
  history.endCommonPartRun();
  EXPECT_EQ(history.stack().count(), 0);
  // Two runs are two steps; the writes of one run are one.
  for (const char* text : {"1\tb\tc", "12\tb\tc"}) {
    history.startCommonPartRun();
    history.editCommonPart(Bytes(text) + "x");
    history.editCommonPart(text);
    history.endCommonPartRun();
  }
  EXPECT_EQ(history.stack().count(), 2);
  history.undo();
  EXPECT_EQ(sheet.CommonPart(), "1\tb\tc");
}

}  // namespace
}  // namespace kr::ui::test
