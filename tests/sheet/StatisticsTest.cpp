/*
 * Checks the figures worked out from a sheet's number columns: the two averages, the rows to
 * highlight and the recalculations that bundle them. Small helpers build a sheet from a list of
 * texts, one per row from row 0, and turn row flags back into row numbers, so the tables can state
 * input and result as plain lists. The prices and the counts are read by different rules, which is
 * why each has its own cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sheet/Statistics.h"

namespace kr {
namespace {

ResultSheet WithPrices(const std::vector<std::string>& prices) {
  ResultSheet sheet;
  for (std::size_t i = 0; i < prices.size(); ++i)
    sheet.SetItem(static_cast<int>(i), ItemKind::Price, prices[i]);
  return sheet;
}

ResultSheet WithCounts(const std::vector<std::string>& counts) {
  ResultSheet sheet;
  for (std::size_t i = 0; i < counts.size(); ++i)
    sheet.SetItem(static_cast<int>(i), ItemKind::ST, counts[i]);
  return sheet;
}

std::vector<int> Rows(const RowFlags& flags) {
  std::vector<int> rows;
  for (int r = 0; r < kRowCount; ++r)
    if (flags[static_cast<std::size_t>(r)]) rows.push_back(r);
  return rows;
}

// The sum is divided by the number of cells that hold text, and the fraction is dropped: -7, empty
// and 0 give -7 / 2, shown as -3. A text that cannot be read still adds to the divisor, so abc and
// 9 give 9 / 2, shown as 4.
TEST(AveragePrice, Table) {
  struct Case {
    const char* label;
    std::vector<std::string> prices;
    std::string average;
  } cases[] = {
      {"no prices show no average", {}, ""},
      {"the average is cut towards zero", {"3", "4"}, "3"},
      {"negative averages are cut towards zero", {"-3", "-4"}, "-3"},
      {"empty cells are left out, 0 counts", {"-7", "", "0"}, "-3"},
      {"a lone + counts as 0", {"+", "10"}, "5"},
      {"text that is no number counts as 0", {"abc", "9"}, "4"},
      {"the sum does not wrap at 32 bits", {"2147483647", "2147483647"}, "2147483647"},
      {"nor below", {"-2147483648", "-2147483648", "-2147483648"}, "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(AveragePriceText(WithPrices(c.prices)), c.average);
  }
}

// A row is highlighted when its price reaches the best price less the distance: 120 - 10 = 110
// takes in 110 but not 109. The best starts at 0, so -5 and -3 at distance 0 miss the threshold.
// The threshold needs more than 32 bits: 2147483647 less INT32_MIN is 4294967295, which would wrap
// to -1 and highlight both rows.
TEST(Highlight, Table) {
  struct Case {
    const char* label;
    std::vector<std::string> prices;
    std::int32_t latitude;
    std::vector<int> rows;
  } cases[] = {
      {"no prices, nothing highlighted", {}, 0, {}},
      {"within the distance of the best", {"120", "110", "109"}, 10, {0, 1}},
      {"distance 0: every best price", {"5", "7", "7", ""}, 0, {1, 2}},
      {"the best stays 0 below zero", {"-5", "-3"}, 0, {}},
      {"a negative distance: above the best", {"5", "7"}, -1, {}},
      {"a lone + is 0 and reaches threshold 0", {"+", "", "0"}, 0, {0, 2}},
      {"a threshold beyond 32 bits", {"2147483647", "1"}, INT32_MIN, {}},
      {"threshold -2147483647", {"-2147483648", "0"}, INT32_MAX, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Rows(HighlightedRows(WithPrices(c.prices), c.latitude)), c.rows);
  }
}

// The text is cut to five characters, sign and separator included, and not rounded: 2 / 3 shows
// 0.666, and 1234.5 keeps only its separator.
TEST(AverageSt, FormatsTheTable) {
  struct Case {
    double sum;
    double count;
    const char* shown;
  } cases[] = {
      {22, 3, "7.333"}, {2, 3, "0.666"},   {3, 10, "0.3"}, {25, 2, "12.5"},
      {30, 3, "10"},    {2469, 2, "1234."}, {-5, 2, "-2.5"}, {0, 4, "0"},
      {1, 71, "0.014"}, {2147483647.0, 1, "21474"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sum) + " / " + std::to_string(c.count));
    EXPECT_EQ(FormatStAverage(c.sum / c.count, "."), c.shown);
  }
}

TEST(AverageSt, UsesSeparatorAndSignRules) {
  EXPECT_EQ(AverageStText(WithCounts({}), "."), "");
  // Signs are dropped before the number is read: 3, 2 and 0 add up to 5, and 5 / 3 shows 1.666.
  EXPECT_EQ(AverageStText(WithCounts({"3+", "-2", "+"}), "."), "1.666");
  EXPECT_EQ(AverageStText(WithCounts({"1-2"}), "."), "12");
  EXPECT_EQ(AverageStText(WithCounts({"1", "2"}), ","), "1,5");
  // Negative counts come in only through hexadecimal, read as signed 32 bits: -1 and -4 average
  // -2.5.
  EXPECT_EQ(AverageStText(WithCounts({"$FFFFFFFF", "$FFFFFFFC"}), "."), "-2.5");
}

TEST(KeyFilter, LetsDigitsAndFewSignsThrough) {
  for (char32_t ch : {U'0', U'5', U'9', U'\b', U'+', U'-', U'/'}) EXPECT_TRUE(NumOnlyKeyPress(ch));
  for (char32_t ch : {U'a', U' ', U'.', U'\r', U'\x1b', U'５', U'ア', U'\t'})
    EXPECT_FALSE(NumOnlyKeyPress(ch));
}

// The recalculations report; they never mark the sheet modified (that is
// the history's), whichever way they run.
TEST(Recalculate, LoadingStopsThemAndModifiedIsLeftAsItIs) {
  Settings settings;
  settings.ExecuteHighlight = true;
  for (const bool modified : {false, true}) {
    ResultSheet sheet = WithPrices({"5"});
    sheet.SetModified(modified);

    auto price = RecalculatePrice(sheet, settings);
    ASSERT_TRUE(price);
    EXPECT_EQ(price->averageText, "5");
    ASSERT_TRUE(price->highlight);
    EXPECT_TRUE((*price->highlight)[0]);
    // An empty text is still a result; during loading there is no result at all.
    EXPECT_EQ(RecalculateSt(sheet, "."), "");  // no counts
    EXPECT_EQ(sheet.Modified(), modified);

    sheet.SetLoading(true);
    EXPECT_FALSE(RecalculatePrice(sheet, settings));
    EXPECT_FALSE(RecalculateSt(sheet, "."));
    EXPECT_EQ(sheet.Modified(), modified);

    sheet.SetLoading(false);
    settings.ExecuteHighlight = false;
    auto off = RecalculatePrice(sheet, settings);
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->highlight);
    // The settings outlive the loop pass, so the second one needs highlighting switched on again.
    settings.ExecuteHighlight = true;
  }
}

}  // namespace
}  // namespace kr
