// The icon pictures built into the program and the desktop id the program
// announces: the window icon must offer a real drawing at every size, and the
// id must name the desktop entry that is installed.
#include "data/ApplicationIcon.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// How many pixels of an image are not fully transparent.
int VisiblePixels(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) count += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
  }
  return count;
}

TEST(ApplicationIconTest, EverySizeIsADrawingOfThatSize) {
  for (int size : kSizes) {
    SCOPED_TRACE(size);
    const QImage image(QStringLiteral(":/icons/kanaroll-%1.png").arg(size));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(size, size));
    // Most of the square is painted: not an empty or clipped picture.
    EXPECT_GT(VisiblePixels(image), size * size / 2);
  }
}

TEST(ApplicationIconTest, ScalableSourceIsBuiltIn) {
  QFile svg(QStringLiteral(":/icons/kanaroll.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));
}

TEST(ApplicationIconTest, IconPicksTheDrawingMadeForEachSize) {
  const QIcon icon = kr::ui::ApplicationIcon();
  ASSERT_FALSE(icon.isNull());
  QList<QSize> expected;
  for (int size : kSizes) expected.append(QSize(size, size));
  EXPECT_EQ(icon.availableSizes(), expected);
  for (int size : kSizes) {
    SCOPED_TRACE(size);
    // The exact drawing, not a scaled neighbour: the 16-pixel one is drawn on
    // its own grid and would be lost if 32 were scaled down.
    // Compared premultiplied, the form the pixmap keeps, so rounding agrees.
    const auto format = QImage::Format_ARGB32_Premultiplied;
    const QImage fromIcon = icon.pixmap(QSize(size, size)).toImage().convertToFormat(format);
    const QImage drawn =
        QImage(QStringLiteral(":/icons/kanaroll-%1.png").arg(size)).convertToFormat(format);
    EXPECT_EQ(fromIcon, drawn);
  }
}

TEST(ApplicationIconTest, DesktopIdNamesTheInstalledEntry) {
  EXPECT_STREQ(kr::ui::kDesktopFileId, KANAROLL_APP_ID);
  EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KANAROLL_DATA_DIR "/%1.desktop").arg(kr::ui::kDesktopFileId)));
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
