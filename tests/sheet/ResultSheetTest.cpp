#include <gtest/gtest.h>

#include <vector>

#include "sheet/ResultSheet.h"
#include "tests/sheet/SheetNotices.h"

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

using Notice = test::SheetNotices::ItemNotice;

TEST(ResultSheet, ReportsOnlyRealChangesWithTheTextBefore) {
  ResultSheet sheet;
  test::SheetNotices seen(sheet);

  EXPECT_TRUE(sheet.SetItem(3, ItemKind::Price, "120"));
  EXPECT_FALSE(sheet.SetItem(3, ItemKind::Price, "120"));
  EXPECT_TRUE(sheet.SetItem(70, ItemKind::FirstSP, "12345678901"));  // no length limit here
  EXPECT_TRUE(sheet.SetItem(3, ItemKind::Price, "12"));
  EXPECT_EQ(seen.items, (std::vector<Notice>{{3, ItemKind::Price, "", "120"},
                                             {70, ItemKind::FirstSP, "", "12345678901"},
                                             {3, ItemKind::Price, "120", "12"}}));

  EXPECT_TRUE(sheet.SetCommonPart("a\tb\tc"));
  EXPECT_FALSE(sheet.SetCommonPart("a\tb\tc"));
  EXPECT_TRUE(sheet.SetCommonPart(""));
  EXPECT_EQ(seen.commonParts, (std::vector<std::pair<Bytes, Bytes>>{{"", "a\tb\tc"}, {"a\tb\tc", ""}}));
  EXPECT_EQ(sheet.Item(70, ItemKind::FirstSP).size(), 11u);
  EXPECT_EQ(sheet.Item(0, ItemKind::ST), "");
  EXPECT_EQ(seen.replaced, 0);
}

// An open puts a whole document in at once: one notice for all of it, and
// none for a cell on its own, so that nothing is worked out cell by cell.
TEST(ResultSheet, AReplacementIsOneNotice) {
  ResultSheet sheet;
  sheet.SetItem(0, ItemKind::Price, "5");
  sheet.SetCommonPart("old");
  test::SheetNotices seen(sheet);
  ResultSheet::Items items;
  items[0][0] = "120";
  items[70][3] = "3-1";
  seen.onItem = [](int, ItemKind) { ADD_FAILURE() << "a cell was told of on its own"; };
  sheet.Replace(items, "ped\t480\tnotes");
  EXPECT_EQ(seen.replaced, 1);
  EXPECT_TRUE(seen.items.empty());
  EXPECT_TRUE(seen.commonParts.empty());
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "120");
  EXPECT_EQ(sheet.Item(70, ItemKind::FirstSP), "3-1");
  EXPECT_EQ(sheet.CommonPart(), "ped\t480\tnotes");
  // The same document again is a replacement all the same.
  sheet.Replace(items, "ped\t480\tnotes");
  EXPECT_EQ(seen.replaced, 2);

  // A copy is a document of its own that no one follows; assigning one is a
  // replacement for those who follow the target.
  ResultSheet copy = sheet;
  copy.SetItem(0, ItemKind::Price, "1");
  EXPECT_TRUE(seen.items.empty());
  sheet = copy;
  EXPECT_EQ(seen.replaced, 3);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "1");
}

// Each listener hears each notice, in the order they began to listen, until
// it stops.
TEST(ResultSheet, EveryListenerHearsUntilItStops) {
  ResultSheet sheet;
  std::vector<int> order;
  test::SheetNotices first(sheet);
  first.onItem = [&](int, ItemKind) { order.push_back(1); };
  {
    test::SheetNotices second(sheet);
    second.onItem = [&](int, ItemKind) { order.push_back(2); };
    sheet.SetItem(1, ItemKind::ST, "3");
  }
  sheet.SetItem(1, ItemKind::ST, "4");
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
}

TEST(ResultSheet, StartsEmpty) {
  ResultSheet sheet;
  EXPECT_EQ(sheet.CommonPart(), "");
  EXPECT_EQ(sheet.FileName(), "");
  EXPECT_THROW(sheet.Item(71, ItemKind::Price), std::out_of_range);
  EXPECT_THROW(sheet.SetItem(-1, ItemKind::Price, "1"), std::out_of_range);
}

}  // namespace
}  // namespace kr
