/*
 * Checks the averages and highlighted rows worked out from a sheet's text cells, first through
 * free functions on sheets built by small helpers, then through an object that listens to a live
 * sheet. In the fixture a cell change or a replacement reaches the statistics as a sheet notice,
 * and the resulting figures are appended to a list that the tests inspect. Settings are changed
 * directly and send no notice, so they show only at the next price run or after an explicit call.
 * Tests that count notices therefore clear the list or start with it empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "sheet/Statistics.h"

namespace kr {
namespace {

// Each text goes to the row of its index, so the row numbers expected below are positions in the
// list. An empty text leaves its cell empty.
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

// Turns the flags into ascending row numbers, which can be compared with a short list in a table.
std::vector<int> Rows(const RowFlags& flags) {
  std::vector<int> rows;
  for (int r = 0; r < kRowCount; ++r)
    if (flags[static_cast<std::size_t>(r)]) rows.push_back(r);
  return rows;
}

// Cells with text are counted and empty ones are not: -7, empty and 0 give -7 / 2 = -3.5, cut to
// -3. The last two cases have sums beyond 32 bits although their averages fit.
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

// A row is expected when its price is at least the best price minus the distance, and the best
// never falls below 0. With 120 and distance 10 the threshold is 110, so 109 stays out. With 7 and
// distance -1 it is 8, which no row reaches. INT32_MIN puts it at 2147483647 + 2147483648 =
// 4294967295, so the subtraction needs more than 32 bits.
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

// The text is cut to five characters, not rounded, and the sign and separator count among them: 2
// / 3 gives 0.666, 1234.5 keeps its bare point, and 2147483647 shrinks to 21474.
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
  // Plus and minus signs are dropped and a lone sign counts as 0, so this is (3 + 2 + 0) / 3.
  EXPECT_EQ(AverageStText(WithCounts({"3+", "-2", "+"}), "."), "1.666");
  EXPECT_EQ(AverageStText(WithCounts({"1-2"}), "."), "12");
  EXPECT_EQ(AverageStText(WithCounts({"1", "2"}), ","), "1,5");
  // Hexadecimal counts are read as signed 32-bit values, here -1 and -4, so an average can still
  // be negative.
  EXPECT_EQ(AverageStText(WithCounts({"$FFFFFFFF", "$FFFFFFFC"}), "."), "-2.5");
}

// Backspace has to pass or typed text could not be erased. Full-width digits are refused although
// they look like numbers.
TEST(KeyFilter, LetsDigitsAndFewSignsThrough) {
  for (char32_t ch : {U'0', U'5', U'9', U'\b', U'+', U'-', U'/'}) EXPECT_TRUE(NumOnlyKeyPress(ch));
  for (char32_t ch : {U'a', U' ', U'.', U'\r', U'\x1b', U'５', U'ア', U'\t'})
    EXPECT_FALSE(NumOnlyKeyPress(ch));
}

// The statistics follow the sheet's notices and tell what they decided in
// one notice: the averages and the highlighted rows together.
class SheetStatisticsTest : public ::testing::Test {
 protected:
  SheetStatisticsTest() {
    settings.ExecuteHighlight = true;
    statistics.SetNotice([this](const SheetStatistics::Figures& figures) { told.push_back(figures); });
  }
  static SheetStatistics::Figures Shown(std::string price, std::string st, std::vector<int> rows) {
    SheetStatistics::Figures figures{std::move(price), std::move(st), {}};
    for (int row : rows) figures.highlighted[static_cast<std::size_t>(row)] = true;
    return figures;
  }

  ResultSheet sheet;
  Settings settings;
  std::string separator = ".";
  // Declared after the sheet, settings and separator it is built from, so it is constructed after
  // them and destroyed before them. The separator comes through a function, so a later change to
  // it is seen.
  SheetStatistics statistics{sheet, settings, [this] { return separator; }};
  std::vector<SheetStatistics::Figures> told;
};


// The cases build on one sheet, so their order matters. By the last one the prices are 120, 120
// and 200: the average 146.67 is cut to 146, and only row 2 reaches the new best.
TEST_F(SheetStatisticsTest, EachChangeRunsItsOwnHandlerAndTellsOnce) {
  EXPECT_EQ(statistics.figures(), Shown("", "", {}));  // nothing has run yet
  const struct {
    const char* what;
    int row;
    ItemKind item;
    Bytes text;
    std::optional<SheetStatistics::Figures> told;  // nullopt: no notice
  } cases[] = {
      {"a price", 0, ItemKind::Price, "120", Shown("120", "", {0})},
      {"a second price within reach", 1, ItemKind::Price, "120", Shown("120", "", {0, 1})},
      {"a grazing count", 0, ItemKind::ST, "3", Shown("120", "3", {0, 1})},
      {"another count", 1, ItemKind::ST, "4", Shown("120", "3.5", {0, 1})},
      {"a week, which feeds nothing", 2, ItemKind::Debut, "4", std::nullopt},
      {"a better price", 2, ItemKind::Price, "200", Shown("146", "3.5", {2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    sheet.SetItem(c.row, c.item, c.text);
    if (!c.told) {
      EXPECT_TRUE(told.empty());
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], *c.told);
    EXPECT_EQ(statistics.figures(), *c.told);
  }
  // The separator is the one in force at each run.
  separator = ",";
  told.clear();
  // The counts 3, 4 and 5 average exactly 4, so no separator appears; the next edit makes it 11 /
  // 3.
  sheet.SetItem(3, ItemKind::ST, "5");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].averageSt, "4");
  sheet.SetItem(3, ItemKind::ST, "4");
  EXPECT_EQ(told.back().averageSt, "3,666");
}

// With highlighting off a price run leaves the highlighted rows as they
// were; only the settings command turns them off.
TEST_F(SheetStatisticsTest, HighlightingOffKeepsTheRowsUntilTheSettingsChange) {
  sheet.SetItem(0, ItemKind::Price, "100");
  settings.ExecuteHighlight = false;
  sheet.SetItem(1, ItemKind::Price, "200");
  EXPECT_EQ(told.back(), Shown("150", "", {0}));
  told.clear();
  statistics.SettingsChanged();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], Shown("150", "", {}));

  // On again, with a distance: both rows.
  settings.ExecuteHighlight = true;
  // The threshold becomes 200 - 100 = 100, which row 0 just reaches.
  settings.LatitudePrice = 100;
  statistics.SettingsChanged();
  EXPECT_EQ(told.back(), Shown("150", "", {0, 1}));
  // Edit1Change alone is the price run, as a change runs it.
  settings.LatitudePrice = 0;
  statistics.Edit1Change();
  EXPECT_EQ(told.back(), Shown("150", "", {1}));
}

// An open runs both handlers once, in one notice, and none cell by cell.
TEST_F(SheetStatisticsTest, AReplacedSheetIsWorkedOutOnce) {
  ResultSheet::Items items;
  items[0][static_cast<std::size_t>(ItemKind::Price)] = "120";
  items[1][static_cast<std::size_t>(ItemKind::Price)] = "109";
  items[0][static_cast<std::size_t>(ItemKind::ST)] = "3+";
  items[1][static_cast<std::size_t>(ItemKind::ST)] = "-2";
  // Set without telling the statistics, since the run started by the replacement reads the current
  // value. The threshold is 120 - 10 = 110, so 109 is left out; the averages are 229 / 2 cut to
  // 114, and (3 + 2) / 2.
  settings.LatitudePrice = 10;
  sheet.Replace(items, "ped\t480\tnotes");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], Shown("114", "2.5", {0}));
  // The common part feeds nothing.
  sheet.SetCommonPart("x");
  EXPECT_EQ(told.size(), 1u);
}

}  // namespace
}  // namespace kr
