// The icon drawings and the desktop id the program announces: every
// installed size must be a real drawing of that size, the window icon must
// offer exactly the small ones as they are drawn, and the id must name the
// desktop entry that is installed.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/app/DesktopIdentity.h"

namespace {

constexpr int kInstalledSizes[] = {16, 32, 48, 64, 128, 256};
// What title bars and task bars use; a window manager scales for the rest.
constexpr int kWindowSizes[] = {16, 32, 48};

QImage Drawing(int size) {
  return QImage(QStringLiteral(KANAROLL_DATA_DIR "/icons/png/kanaroll-%1.png").arg(size));
}

// How many pixels of an image are not fully transparent.
int VisiblePixels(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) count += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
  }
  return count;
}

TEST(ApplicationIconTest, EveryInstalledSizeIsADrawingOfThatSize) {
  for (int size : kInstalledSizes) {
    SCOPED_TRACE(size);
    const QImage image = Drawing(size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(size, size));
    // Most of the square is painted: not an empty or clipped picture.
    EXPECT_GT(VisiblePixels(image), size * size / 2);
  }
}

TEST(ApplicationIconTest, WindowIconIsTheSmallDrawingsExactly) {
  const QIcon icon = kr::ui::ApplicationIcon();
  ASSERT_FALSE(icon.isNull());
  QList<QSize> expected;
  for (int size : kWindowSizes) expected.append(QSize(size, size));
  // Only these: every size the icon holds is sent to the window system at
  // start (on X11 as one property of the window).
  EXPECT_EQ(icon.availableSizes(), expected);
  for (int size : kWindowSizes) {
    SCOPED_TRACE(size);
    // The exact drawing, not a scaled neighbour: the 16-pixel one is drawn on
    // its own grid and would be lost if 32 were scaled down.
    // Compared premultiplied, the form the pixmap keeps, so rounding agrees.
    const auto format = QImage::Format_ARGB32_Premultiplied;
    const QImage fromIcon = icon.pixmap(QSize(size, size)).toImage().convertToFormat(format);
    EXPECT_EQ(fromIcon, Drawing(size).convertToFormat(format));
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
