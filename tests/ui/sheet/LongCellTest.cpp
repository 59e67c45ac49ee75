// A cell that holds megabytes (a damaged or hostile document may put up to
// 64 MiB in one): the sheet decodes, lays out and tips only the start that can
// show, and paints that start exactly as it paints a cell holding only it.
#include <QImage>

#include "tests/ui/MainWindowFixture.h"
#include "ui/sheet/CellLabels.h"

namespace kr::ui::test {
namespace {

const QString kEllipsis(QChar(0x2026));

TEST(ShownTextTest, DecodesWholeTextsAndOnlyTheStartOfHugeOnes) {
  const Bytes katakana = "\x83\x41";  // ア
  const struct {
    const char* label;
    Bytes bytes;
    QString expected;
  } cases[] = {
      {"empty", "", QString()},
      {"a week", "4\x8C\x8E" "1\x8F\x54", QStringLiteral("4月1週")},
      {"as long as is shown", Bytes(kMostShownCharacters, '7'), QString(kMostShownCharacters, QLatin1Char('7'))},
      {"one byte characters, far too many", Bytes(3'000'000, 'a'),
       QString(kMostShownCharacters, QLatin1Char('a')) + kEllipsis},
      {"two byte characters, far too many", [&] {
         Bytes many;
         for (int i = 0; i < 1'000'000; ++i) many += katakana;
         return many;
       }(),
       QString(kMostShownCharacters, QChar(0x30A2)) + kEllipsis},
      // The cut falls inside a pair of bytes: no broken character shows.
      {"cut inside a character", "x" + [&] {
         Bytes many;
         for (int i = 0; i < kMostShownCharacters; ++i) many += katakana;
         return many;
       }(),
       QLatin1Char('x') + QString(kMostShownCharacters - 1, QChar(0x30A2)) + kEllipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ShownText(c.bytes), c.expected);
  }
}

TEST(ShownTextTest, ALineKeepsWhatItsWidthCanHoldAndNeverSplitsAPair) {
  const QString word(1000, QLatin1Char('w'));
  EXPECT_EQ(ShownPart(word, 30), word.left(68));
  EXPECT_EQ(ShownPart(word, 600), word);
  EXPECT_EQ(ShownPart(QStringLiteral("abc"), 0), QStringLiteral("abc"));
  // U+1F40E (a horse) is a surrogate pair; the cut falls between its halves.
  QString horses(7, QLatin1Char('h'));
  for (int i = 0; i < 100; ++i) horses += QStringLiteral("\U0001F40E");
  const QString shown = ShownPart(horses, 0);
  EXPECT_EQ(shown.size(), 9);
  EXPECT_TRUE(shown.back().isLowSurrogate());
}

TEST(ShownTextTest, TheTipOfAHugeWeekEndsWhereNoScreenReaches) {
  const QString huge = ShownText(Bytes(2'000'000, 'q'));
  const QString tip = CellToolTip(ItemKind::Debut, huge);
  EXPECT_LT(tip.size(), 2 * kMostShownCharacters);
  EXPECT_TRUE(tip.contains(kEllipsis));
  // A week of the usual length shows whole.
  EXPECT_TRUE(CellToolTip(ItemKind::Debut, QStringLiteral("12月4週")).contains(QStringLiteral("12月4週")));
}

class LongCellTest : public MainWindowTest {};

TEST_F(LongCellTest, AHugeWeekOpensAndPaintsItsStartLikeACellHoldingOnlyThat) {
  ResultSheet sheet;
  sheet.SetItem(5, ItemKind::Debut, Bytes(4'000'000, '9'));
  Start(WriteFile(QStringLiteral("huge.kr"), DocumentText(sheet)));
  ASSERT_EQ(Sheet().Item(5, ItemKind::Debut).size(), 4'000'000u);  // the sheet keeps every byte
  const QString shown = CellText(5, ItemKind::Debut);
  EXPECT_EQ(shown, QString(kMostShownCharacters, QLatin1Char('9')) + kEllipsis);
  EXPECT_TRUE(View()->toolTip(5, ItemKind::Debut).contains(kEllipsis));

  const QRect cell = SheetView::CellRect(5, ItemKind::Debut);
  const QImage huge = View()->grab(cell).toImage();
  Sheet().SetItem(5, ItemKind::Debut, Bytes(100, '9'));
  EXPECT_EQ(View()->grab(cell).toImage(), huge);
  EXPECT_EQ(CellText(5, ItemKind::Debut), QString(100, QLatin1Char('9')));
}

}  // namespace
}  // namespace kr::ui::test
