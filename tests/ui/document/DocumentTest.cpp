// The document on its own, without a window: its modified mark follows the
// history's clean state alone, and it counts every change, an open as one.
#include <gtest/gtest.h>

#include <functional>

#include "ui/document/Document.h"
#include "ui/sheet/SheetHistory.h"

namespace kr::ui::test {
namespace {

constexpr ItemKind P = ItemKind::Price;
constexpr ItemKind D = ItemKind::Debut;

// The document's modified mark is the history's clean state, whatever
// changed the sheet.
TEST(DocumentTest, ModifiedFollowsTheHistoryAlone) {
  Document document;
  // These are references into the document, so the steps below change its sheet and history
  // directly, without telling the document.
  ResultSheet& sheet = document.sheet();
  SheetHistory& history = document.history();
  EXPECT_FALSE(document.modified());
  ResultSheet::Items opened;
  opened[9][0] = "1";

  // The steps run in order on one document, each from the state the last one left, so moving or
  // removing one changes what the later ones test.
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
         // Ends the run so that typing after the save does not extend the saved step. The cell
         // then goes from 5 to 56 and back to 5, which must count as no change.
         history.endTypingRun();
         document.markSaved();
         history.edit(0, P, "56", EditKind::Typing);
         history.edit(0, P, "5", EditKind::Typing);
       }, false},
      {"a guided answer", [&] { history.edit(3, ItemKind::ST, "2", EditKind::Other); }, true},
      {"undone to the saved state", [&] { history.undo(); }, false},
      {"undone past it", [&] { history.undo(); }, true},
      {"an open", [&] {
         // Replace by itself leaves the document modified, as the restored document below shows,
         // so markSaved has to come after it.
         sheet.Replace(opened, "");
         document.markSaved();
       }, false},
      {"the common-part dialog closed, nothing changed", [&] {
         document.commonPartDialogShown();
         document.commonPartDialogClosed();
       }, true},
      {"and that is not undone", [&] {
         // Undoing this edit only returns to the state the dialog left, which is not the saved
         // one.
         history.edit(5, P, "1", EditKind::Typing);
         history.undo();
       }, true},
      {"a document opened again", [&] {
         sheet.Replace(opened, "");
         document.markSaved();
       }, false},
      {"the common part changed in its dialog", [&] {
         document.commonPartDialogShown();
         // This change is a step in the history, so closing the dialog must add no lasting mark:
         // one undo has to reach the saved state.
         history.editCommonPart("p\tw\tn");
         document.commonPartDialogClosed();
       }, true},
      {"undone", [&] { history.undo(); }, false},
      {"a restored document", [&] { sheet.Replace(opened, "restored"); }, true},
      {"the first change after it undone", [&] {
         // Undoing this leads back to the restored contents, which were not marked saved.
         history.edit(0, P, "1", EditKind::Typing);
         history.undo();
       }, true},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(document.modified(), step.modified) << step.what;
  }
}

TEST(DocumentTest, EveryChangeCounts) {
  Document document;
  ResultSheet& sheet = document.sheet();
  const auto start = document.changes();
  document.history().edit(0, P, "1", EditKind::Typing);
  document.history().editCommonPart("c");
  // An undo counts as a change too: two edits and two undos make 4.
  document.history().undo();
  document.history().undo();
  EXPECT_EQ(document.changes(), start + 4);
  // An open is one change, however many cells it fills.
  ResultSheet::Items opened;
  opened[7][2] = "x";
  opened[8][2] = "y";
  sheet.Replace(opened, "");
  EXPECT_EQ(document.changes(), start + 5);
  // Both edits are already undone, so this fails if Replace puts a step of its own on the stack.
  EXPECT_FALSE(document.history().stack().canUndo());
}

}  // namespace
}  // namespace kr::ui::test
