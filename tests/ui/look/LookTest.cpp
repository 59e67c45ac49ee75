// How colours are named for a screen reader, how a long path is shortened
// for a menu, and how a group box keeps its controls clear of its title.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "ui/look/ColorValues.h"
#include "ui/look/DialogLook.h"

namespace kr::ui {
namespace {

struct NamedCase {
  QColor color;
  const char* name;
};

class ColorNameTest : public ::testing::TestWithParam<NamedCase> {};

// The name the eye would give its kind, and the three values.
TEST_P(ColorNameTest, SaysTheNearestNameAndTheValues) {
  EXPECT_EQ(ColorName(GetParam().color), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ColorNameTest,
    ::testing::Values(NamedCase{QColor(0, 0, 0), "黒 (RGB 0, 0, 0)"},
                      NamedCase{QColor(255, 255, 255), "白 (RGB 255, 255, 255)"},
                      NamedCase{QColor(120, 120, 120), "灰色 (RGB 120, 120, 120)"},
                      NamedCase{QColor(192, 192, 192), "明るい灰色 (RGB 192, 192, 192)"},
                      NamedCase{QColor(255, 0, 0), "赤 (RGB 255, 0, 0)"},
                      NamedCase{QColor(230, 20, 20), "赤 (RGB 230, 20, 20)"},
                      NamedCase{QColor(128, 0, 0), "暗い赤 (RGB 128, 0, 0)"},
                      NamedCase{QColor(255, 160, 200), "ピンク (RGB 255, 160, 200)"},
                      // Dark blue is no black, a pale green no grey, a sky
                      // blue no grey either.
                      NamedCase{QColor(20, 20, 90), "紺 (RGB 20, 20, 90)"},
                      NamedCase{QColor(150, 230, 150), "薄い緑 (RGB 150, 230, 150)"},
                      NamedCase{QColor(100, 200, 250), "水色 (RGB 100, 200, 250)"},
                      NamedCase{QColor(255, 255, 0), "黄色 (RGB 255, 255, 0)"},
                      NamedCase{QColor(250, 160, 40), "オレンジ (RGB 250, 160, 40)"},
                      NamedCase{QColor(60, 30, 10), "茶色 (RGB 60, 30, 10)"},
                      NamedCase{QColor(85, 85, 255), "青 (RGB 85, 85, 255)"},
                      NamedCase{QColor(170, 85, 255), "紫 (RGB 170, 85, 255)"},
                      NamedCase{QColor(140, 20, 140), "紫 (RGB 140, 20, 140)"},
                      NamedCase{QColor(255, 0, 255), "赤紫 (RGB 255, 0, 255)"},
                      NamedCase{QColor(0, 255, 0), "緑 (RGB 0, 255, 0)"},
                      NamedCase{QColor(200, 200, 255), "薄い青 (RGB 200, 200, 255)"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A path that fits stays whole; a longer one keeps its first folder and as
// many of its last pieces as fit, the file name at least, with "…" between;
// only a file name too long by itself is cut in its own middle.
TEST(ElidedPathTest, ShortensInTheMiddleKeepingTheFileName) {
  QFont font;
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  const QString folder = QStringLiteral("とても長いフォルダの名前");
  QString longPath = QStringLiteral("/home/player");
  for (int i = 0; i < 8; ++i) longPath += QStringLiteral("/") + folder + QString::number(i);
  longPath += QStringLiteral("/馬の名前の記録.kr");
  ASSERT_GE(longPath.toUtf8().size(), 300);
  const int width = 30 * metrics.height();
  const struct {
    const char* what;
    QString path;
    QString start;  // what the shortened path starts with
    QString end;    // and ends with
  } cases[] = {
      {"a Linux path", longPath, QStringLiteral("/home/…/"), QStringLiteral("/馬の名前の記録.kr")},
      {"a Windows path", QString(longPath).replace(QLatin1Char('/'), QLatin1Char('\\')).replace(0, 1, QStringLiteral("C:\\")),
       QStringLiteral("C:\\…\\"), QStringLiteral("\\馬の名前の記録.kr")},
      {"a share", QStringLiteral("//server") + longPath, QStringLiteral("//server/…/"),
       QStringLiteral("/馬の名前の記録.kr")},
  };
  for (const auto& c : cases) {
    const QString shown = ElidedPath(c.path, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(shown), width) << c.what;
    EXPECT_TRUE(shown.startsWith(c.start)) << c.what << ": " << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(c.end)) << c.what << ": " << shown.toStdString();
    // Whole pieces only: what stands after "…" is the path's own end.
    EXPECT_TRUE(c.path.endsWith(shown.mid(shown.indexOf(QChar(0x2026)) + 1))) << c.what;
    // As much as fits: one piece more would not.
    const qsizetype cut = c.path.lastIndexOf(shown.mid(shown.indexOf(QChar(0x2026)) + 1));
    const qsizetype before = c.path.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]")), cut - 1);
    const QString oneMore = shown.left(shown.indexOf(QChar(0x2026)) + 1) + c.path.mid(before);
    EXPECT_GT(metrics.horizontalAdvance(oneMore), width) << c.what << ": " << oneMore.toStdString();
  }
  EXPECT_EQ(ElidedPath(QStringLiteral("/tmp/horse.kr"), metrics, width), QStringLiteral("/tmp/horse.kr"));
  const QString longName = QStringLiteral("/tmp/") + QString(200, QChar(u'馬')) + QStringLiteral(".kr");
  const QString shownName = ElidedPath(longName, metrics, width);
  EXPECT_LE(metrics.horizontalAdvance(shownName), width);
  EXPECT_TRUE(shownName.contains(QChar(0x2026)));
  EXPECT_TRUE(shownName.endsWith(QStringLiteral(".kr")));
}

// Each control of a titled group box stands clear of the group's frame
// line, however low the style draws the title; a group whose controls stand
// clear already keeps them where they are.
TEST(KeepBelowTitleTest, ControlsStandClearOfTheFrameLine) {
  for (const int pixelSize : {12, 20, 30}) {
    QGroupBox group(QStringLiteral("入力をとばす項目"));
    QFont font = KanarollFont(pixelSize);
    group.setFont(font);
    group.resize(193, 125);
    auto* first = new QCheckBox(QStringLiteral("価格"), &group);
    first->setGeometry(8, 16, 57, 17);
    auto* second = new QCheckBox(QStringLiteral("放牧耐え回数"), &group);
    second->setGeometry(8, 34, 97, 17);
    KeepBelowTitle(&group);
    QStyleOptionGroupBox box;
    box.initFrom(&group);
    box.text = group.title();
    box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    box.lineWidth = 1;
    const QRect frame = group.style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame, &group);
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, &group);
    EXPECT_GT(first->y(), frame.top()) << pixelSize;
    EXPECT_GE(first->y(), label.bottom()) << pixelSize;
    EXPECT_EQ(second->y() - first->y(), 18) << pixelSize;
    EXPECT_EQ(group.height() - second->y(), 125 - 34) << pixelSize;
  }
  QGroupBox roomy(QStringLiteral("強調表示色"));
  roomy.resize(105, 100);
  auto* low = new QCheckBox(QStringLiteral("価格"), &roomy);
  low->setGeometry(8, 60, 57, 17);
  KeepBelowTitle(&roomy);
  EXPECT_EQ(low->y(), 60);
  EXPECT_EQ(roomy.height(), 100);
}

}  // namespace
}  // namespace kr::ui
