/*
 * Tests a walk over a result sheet that asks for four items in each row, and the rule that decides
 * whether one item is asked. The rule is checked alone first, through a table of flag settings fed
 * to ShouldAsk. The walk is then run with MacroMode on a real ResultSheet, where a scripted prompt
 * takes the place of the input box, records each question and writes the answers back. Because
 * answers change the sheet while the walk is reading it, several tests fix which state counts: the
 * price as it stood when the row began, and texts already given before a cancel or an error. The
 * last test covers the Japanese caption and prompt texts.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "macro/MacroMode.h"

namespace kr {
namespace {

constexpr bool A = true;   // ask
constexpr bool S = false;  // skip

// The parameters follow the P S D F Dn Kk columns of the rule table. They are all bool, so the
// compiler would not notice two swapped arguments.
SkipFlags Flags(bool price, bool st, bool debut, bool firstSp, bool done, bool kakakuDone) {
  SkipFlags f;
  f.Price = price;
  f.ST = st;
  f.Debut = debut;
  f.FirstSP = firstSp;
  f.Done = done;
  f.KakakuDone = kakakuDone;
  return f;
}

// One line per situation; the four results are the columns Price, ST, Debut,
// FirstSP of the rule.
struct RuleCase {
  // Printed when the line fails, to tell which situation broke.
  const char* what;
  SkipFlags skip;
  // Applied to whichever item is being tried, while priceFilled speaks of the row. The two may
  // therefore disagree about the price, as in a price emptied after the row began.
  bool itemEmpty;
  bool priceFilled;
  // Indexed by the numeric value of ItemKind, so the columns must keep the order of that enum.
  std::array<bool, 4> ask;
};

// An own flag skips its item in every case. Done skips an item only while it is filled. KakakuDone
// skips ST, Debut and FirstSP when the row was priced, even if they are empty, but leaves the
// price to the other flags. For example, with KakakuDone and Done, an empty item and a priced row,
// the price is asked and the other three are skipped: A, S, S, S.
const RuleCase kRuleCases[] = {
    // what                                     P  S  D  F  Dn Kk   empty  pfill   Price ST Debut FirstSP
    {"no flag, empty item", Flags(0, 0, 0, 0, 0, 0), true, false, {A, A, A, A}},
    {"no flag, filled item in a priced row", Flags(0, 0, 0, 0, 0, 0), false, true, {A, A, A, A}},
    {"Done, filled item", Flags(0, 0, 0, 0, 1, 0), false, false, {S, S, S, S}},
    {"Done, empty item in a priced row", Flags(0, 0, 0, 0, 1, 0), true, true, {A, A, A, A}},
    {"own flag Price", Flags(1, 0, 0, 0, 0, 0), true, false, {S, A, A, A}},
    {"own flag ST", Flags(0, 1, 0, 0, 0, 0), true, false, {A, S, A, A}},
    {"own flag Debut", Flags(0, 0, 1, 0, 0, 0), true, false, {A, A, S, A}},
    {"own flag FirstSP", Flags(0, 0, 0, 1, 0, 0), true, false, {A, A, A, S}},
    {"all four own flags", Flags(1, 1, 1, 1, 0, 0), true, false, {S, S, S, S}},
    {"KakakuDone, priced row, empty items", Flags(0, 0, 0, 0, 0, 1), true, true, {A, S, S, S}},
    {"KakakuDone, priced row, filled items", Flags(0, 0, 0, 0, 0, 1), false, true, {A, S, S, S}},
    {"KakakuDone, row without price", Flags(0, 0, 0, 0, 0, 1), true, false, {A, A, A, A}},
    {"KakakuDone and Done, priced row, filled", Flags(0, 0, 0, 0, 1, 1), false, true, {S, S, S, S}},
    {"KakakuDone and Done, row without price", Flags(0, 0, 0, 0, 1, 1), true, false, {A, A, A, A}},
    {"KakakuDone and Done, price emptied since", Flags(0, 0, 0, 0, 1, 1), true, true, {A, S, S, S}},
    {"KakakuDone and Price flag, priced row", Flags(1, 0, 0, 0, 0, 1), true, true, {S, S, S, S}},
    {"Done and own flag ST, empty", Flags(0, 1, 0, 0, 1, 0), true, false, {A, S, A, A}},
};

TEST(ShouldAsk, FollowsTheRuleTable) {
  for (const RuleCase& c : kRuleCases) {
    // One table line gives four checks, all with the same itemEmpty and priceFilled.
    for (ItemKind item : kAllItems) {
      EXPECT_EQ(ShouldAsk(item, c.skip, c.itemEmpty, c.priceFilled),
                c.ask[static_cast<std::size_t>(item)])
          << c.what << ", item " << static_cast<int>(item);
    }
  }
}

using Asked = std::pair<int, ItemKind>;

// Stands in for the input box: answers from a script (nullopt = cancel) and
// writes accepted answers into the sheet the way the main window does.
class ScriptedPrompt {
 public:
  // Keeps a reference, so the sheet must outlive the prompt.
  explicit ScriptedPrompt(ResultSheet& sheet) : sheet_(sheet) {}

  // Answers still to give, in order; once they run out every prompt is
  // accepted with `fallback`.
  void Script(std::vector<std::optional<Bytes>> answers) { script_ = std::move(answers); }
  void SetFallback(Bytes text) { fallback_ = std::move(text); }

  // Returning false is the cancel that ends the walk. The question is recorded before the answer
  // is looked up, so a cancelled prompt also appears in `asked`.
  bool operator()(int row, ItemKind item) {
    asked.emplace_back(row, item);
    // Taken before SetItem below, so this is the text the player would have seen, not the answer.
    shownText.push_back(sheet_.Item(row, item));
    std::optional<Bytes> answer = fallback_;
    // An empty script entry replaces the fallback too, which is how a cancel gets past a fallback
    // that always holds a text.
    if (next_ < script_.size()) answer = script_[next_++];
    if (!answer) return false;
    sheet_.SetItem(row, item, *answer);
    return true;
  }

  std::vector<Asked> asked;
  std::vector<Bytes> shownText;

 private:
  ResultSheet& sheet_;
  std::vector<std::optional<Bytes>> script_;
  std::size_t next_ = 0;
  Bytes fallback_ = "1";
};

class Walk : public ::testing::Test {
 protected:
  WalkEnd Run(const SkipFlags& skip) {
    // The lambda goes through `this`, so questions are recorded in the fixture's own prompt even
    // if the callable is copied on the way.
    return MacroMode(sheet, skip, [this](int row, ItemKind item) { return prompt(row, item); });
  }
  void FillAll(const Bytes& text) {
    for (int row = 0; row < kRowCount; ++row)
      for (ItemKind item : kAllItems) sheet.SetItem(row, item, text);
  }

  ResultSheet sheet;
  // Bound to the sheet above, which is declared first and so is destroyed last.
  ScriptedPrompt prompt{sheet};
};

TEST_F(Walk, AllFlagsOffAsksEveryItemInRowOrderShowingItsText) {
  sheet.SetItem(3, ItemKind::Debut, "12");
  EXPECT_EQ(Run(SkipFlags{}), WalkEnd::Finished);
  // 71 rows of 4 items.
  ASSERT_EQ(prompt.asked.size(), 284u);
  for (std::size_t i = 0; i < prompt.asked.size(); ++i) {
    // The index splits into row and item: question 14 is row 3, item 2, which is Debut.
    EXPECT_EQ(prompt.asked[i].first, static_cast<int>(i / 4));
    EXPECT_EQ(prompt.asked[i].second, static_cast<ItemKind>(i % 4));
  }
  // The only text put in beforehand; it must be shown although no flag makes a filled item
  // special.
  EXPECT_EQ(prompt.shownText[3 * 4 + 2], "12");
}

TEST_F(Walk, FullSheetUnderDoneOrAllItemFlagsAsksNothing) {
  FillAll("5");
  EXPECT_EQ(Run(Flags(0, 0, 0, 0, 1, 0)), WalkEnd::Finished);
  EXPECT_TRUE(prompt.asked.empty());

  // The opposite case: every item is empty, yet the four own flags alone silence the whole walk.
  ResultSheet empty;
  ScriptedPrompt emptyPrompt(empty);
  MacroMode(empty, Flags(1, 1, 1, 1, 0, 0), [&](int r, ItemKind i) { return emptyPrompt(r, i); });
  EXPECT_TRUE(emptyPrompt.asked.empty());
}

// Only Done is set, so each filled item is passed over and the three emptied ones come up in row
// order, then item order.
TEST_F(Walk, FirstStartSettingsAskOnlyEmptyItemsAndBlanksCountAsFilled) {
  FillAll("7");
  sheet.SetItem(0, ItemKind::ST, "");
  sheet.SetItem(10, ItemKind::Price, "");
  sheet.SetItem(10, ItemKind::FirstSP, "");
  sheet.SetItem(11, ItemKind::Debut, " ");  // a blank is a value
  Run(Flags(0, 0, 0, 0, 1, 0));
  EXPECT_EQ(prompt.asked, (std::vector<Asked>{{0, ItemKind::ST},
                                              {10, ItemKind::Price},
                                              {10, ItemKind::FirstSP}}));
}

TEST_F(Walk, CancelEndsTheWalkAndKeepsEarlierAnswers) {
  // Rows 0-4 filled, so the first-start settings begin at row 5.
  for (int row = 0; row < 5; ++row)
    for (ItemKind item : kAllItems) sheet.SetItem(row, item, "9");
  prompt.Script({Bytes("120"), Bytes("3"), std::nullopt});
  // The third prompt cancels, so Debut of row 5 is asked but stays empty, while the two answers
  // before it remain in the sheet.
  EXPECT_EQ(Run(Flags(0, 0, 0, 0, 1, 0)), WalkEnd::Cancelled);
  EXPECT_EQ(prompt.asked, (std::vector<Asked>{{5, ItemKind::Price},
                                              {5, ItemKind::ST},
                                              {5, ItemKind::Debut}}));
  EXPECT_EQ(sheet.Item(5, ItemKind::Price), "120");
  EXPECT_EQ(sheet.Item(5, ItemKind::ST), "3");
  EXPECT_EQ(sheet.Item(5, ItemKind::Debut), "");

  // The next start begins at row 0 again.
  ScriptedPrompt again(sheet);
  again.Script({std::nullopt});
  // With no flags a filled item is asked again, so the first question shows where the walk starts:
  // row 0, not row 5 where the last one stopped.
  MacroMode(sheet, SkipFlags{}, [&](int r, ItemKind i) { return again(r, i); });
  EXPECT_EQ(again.asked, (std::vector<Asked>{{0, ItemKind::Price}}));
}

TEST_F(Walk, KakakuDoneUsesThePriceAsItStoodWhenTheRowBegan) {
  // Row 0: price empty at its start, so the answer does not skip the rest.
  // Row 1: priced, passed over under Done. Row 2: priced, then emptied by its
  // own answer under KakakuDone alone: its other items stay skipped.
  FillAll("1");
  sheet.SetItem(0, ItemKind::Price, "");
  sheet.SetItem(0, ItemKind::ST, "");
  sheet.SetItem(0, ItemKind::Debut, "");
  sheet.SetItem(0, ItemKind::FirstSP, "");
  // From row 3 on only the price is empty, so Done lets just that one item of each row through.
  for (int row = 3; row < kRowCount; ++row) sheet.SetItem(row, ItemKind::Price, "");
  prompt.SetFallback("");  // answers that leave later rows' texts empty
  // Used up by the four items of row 0. The answer "100" fills the price, but the row began
  // without one, so ST, Debut and FirstSP are still asked.
  prompt.Script({Bytes("100"), Bytes("2"), Bytes("8"), Bytes("9")});
  Run(Flags(0, 0, 0, 0, 1, 1));
  // Guards the iterator range below, which would run past the end of a shorter list.
  ASSERT_GE(prompt.asked.size(), 5u);
  EXPECT_EQ(std::vector<Asked>(prompt.asked.begin(), prompt.asked.begin() + 5),
            (std::vector<Asked>{{0, ItemKind::Price},
                                {0, ItemKind::ST},
                                {0, ItemKind::Debut},
                                {0, ItemKind::FirstSP},
                                {3, ItemKind::Price}}));

  ResultSheet priced;
  priced.SetItem(2, ItemKind::Price, "50");
  ScriptedPrompt p(priced);
  // Rows 0 and 1 have no price and take four answers each, eight in all. The ninth, at index 8,
  // empties the price of row 2.
  p.Script({Bytes("1"), Bytes("1"), Bytes("1"), Bytes("1"), Bytes("1"), Bytes("1"), Bytes("1"),
            Bytes("1"), Bytes("")});  // row 2's price answered empty
  MacroMode(priced, Flags(0, 0, 0, 0, 0, 1), [&](int r, ItemKind i) { return p(r, i); });
  ASSERT_GE(p.asked.size(), 10u);
  EXPECT_EQ(p.asked[8], Asked(2, ItemKind::Price));
  EXPECT_EQ(p.shownText[8], "50");
  EXPECT_EQ(p.asked[9], Asked(3, ItemKind::Price));  // row 2's other items not asked
}

// Row 0 is priced, so only its filled price comes up, Done being off. Row 1 began without a price,
// so after its answer "12" the walk still goes on to ST, where the script cancels.
TEST_F(Walk, KakakuDoneWithoutDoneAsksOnlyThePriceOfAPricedRow) {
  sheet.SetItem(0, ItemKind::Price, "300");
  prompt.Script({Bytes("300"), Bytes("12"), std::nullopt});
  Run(Flags(0, 0, 0, 0, 0, 1));
  EXPECT_EQ(prompt.asked, (std::vector<Asked>{{0, ItemKind::Price},
                                              {1, ItemKind::Price},
                                              {1, ItemKind::ST}}));
  EXPECT_EQ(prompt.shownText[0], "300");
}

TEST_F(Walk, AnErrorFromThePromptEndsTheWalkAndPassesOn) {
  int calls = 0;
  // The return type is spelled out because the body only throws and would otherwise be deduced as
  // void.
  auto failingSave = [&](int row, ItemKind item) -> bool {
    ++calls;
    sheet.SetItem(row, item, "4");
    throw std::runtime_error("cannot save");
  };
  EXPECT_THROW(MacroMode(sheet, SkipFlags{}, failingSave), std::runtime_error);
  // One call proves that the walk did not go on to the next item after the error.
  EXPECT_EQ(calls, 1);
  // The value set before the throw stays; the walk does not undo it.
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "4");
}

// The caption joins letter and item name with an ideographic space (U+3000), written once as an
// escape and once as the character itself. The prompt puts の between them and adds the request to
// enter a value.
TEST(PromptTexts, JoinLetterAndItemName) {
  EXPECT_EQ(PromptCaption("ア", ItemKind::Price), "ア\u3000価格");
  EXPECT_EQ(PromptText("ア", ItemKind::Price), "アの価格を入力して下さい");
  EXPECT_EQ(PromptCaption("ヴ", ItemKind::FirstSP), "ヴ　初SPコメ週");
  EXPECT_EQ(PromptText("ガ", ItemKind::Debut), "ガのデビューOK週を入力して下さい");
  EXPECT_EQ(PromptText("ン", ItemKind::ST), "ンの放牧耐え回数を入力して下さい");
}

}  // namespace
}  // namespace kr
