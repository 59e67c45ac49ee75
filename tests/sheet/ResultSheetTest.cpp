/*
 * Checks the letter table and the result header, then the sheet that holds one text per row and
 * item. Its two listeners are handed the text from before a change and read the new one back from
 * the sheet, so each recorded pair shows both sides of the change. A fresh sheet has empty texts
 * and neither flag set.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "sheet/ResultSheet.h"

namespace kr {
namespace {

TEST(Letters, RowsMapToTheirKatakana) {
  // 71 rows of two Shift-JIS bytes each make 142.
  ASSERT_EQ(Letters.size(), 142u);
  EXPECT_EQ(LetterOf(0), "\x83\x41");   // ア
  EXPECT_EQ(LetterOf(19), "\x83\x5C");  // ソ
  EXPECT_EQ(LetterOf(20), "\x83\x55");  // ザ
  EXPECT_EQ(LetterOf(59), "\x83\x82");  // モ
  EXPECT_EQ(LetterOf(60), "\x83\x84");  // ヤ
  EXPECT_EQ(LetterOf(70), "\x83\x94");  // ヴ
  EXPECT_EQ(ResultHeader.size(), 24u);
  EXPECT_EQ(ResultHeader.back(), '\n');
}

TEST(ResultSheet, ReportsOnlyRealChangesWithTheTextBefore) {
  ResultSheet sheet;
  std::vector<std::tuple<int, ItemKind, Bytes, Bytes>> seen;  // row, item, before, after
  sheet.SetChangeListener([&](int row, ItemKind item, const Bytes& previous) {
    // Reading the item inside the callback gives the new text only because the sheet stores it
    // before calling the listener.
    seen.emplace_back(row, item, previous, sheet.Item(row, item));
  });
  std::vector<std::pair<Bytes, Bytes>> common;
  sheet.SetCommonPartListener([&](const Bytes& previous) { common.emplace_back(previous, sheet.CommonPart()); });

  EXPECT_TRUE(sheet.SetItem(3, ItemKind::Price, "120"));
  EXPECT_FALSE(sheet.SetItem(3, ItemKind::Price, "120"));
  EXPECT_TRUE(sheet.SetItem(70, ItemKind::FirstSP, "12345678901"));  // no length limit here
  EXPECT_TRUE(sheet.SetItem(3, ItemKind::Price, "12"));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_tuple(3, ItemKind::Price, Bytes(), Bytes("120")));
  EXPECT_EQ(seen[1], std::make_tuple(70, ItemKind::FirstSP, Bytes(), Bytes("12345678901")));
  EXPECT_EQ(seen[2], std::make_tuple(3, ItemKind::Price, Bytes("120"), Bytes("12")));

  EXPECT_TRUE(sheet.SetCommonPart("a\tb\tc"));
  EXPECT_FALSE(sheet.SetCommonPart("a\tb\tc"));
  EXPECT_TRUE(sheet.SetCommonPart(""));
  EXPECT_EQ(common, (std::vector<std::pair<Bytes, Bytes>>{{"", "a\tb\tc"}, {"a\tb\tc", ""}}));
  EXPECT_EQ(sheet.Item(70, ItemKind::FirstSP).size(), 11u);
  EXPECT_EQ(sheet.Item(0, ItemKind::ST), "");
}

TEST(ResultSheet, StartsEmptyAndClean) {
  ResultSheet sheet;
  EXPECT_FALSE(sheet.Modified());
  EXPECT_FALSE(sheet.Loading());
  EXPECT_EQ(sheet.CommonPart(), "");
  EXPECT_EQ(sheet.FileName(), "");
  // Rows run from 0 to 70, so 71 and -1 are the nearest rows outside, one tried by reading and one
  // by writing.
  EXPECT_THROW(sheet.Item(71, ItemKind::Price), std::out_of_range);
  EXPECT_THROW(sheet.SetItem(-1, ItemKind::Price, "1"), std::out_of_range);
}

}  // namespace
}  // namespace kr
