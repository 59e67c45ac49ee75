// The settings' colour values (0x00BBGGRR, or a Windows system colour when
// the top byte is 0x80) as colours, and the text colour that stands out on a
// highlight: pure functions, on a palette of their own.
#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>
#include <string>

#include "ui/look/ColorValues.h"

namespace kr::ui {
namespace {

// Every role a distinct colour, so that a wrong role shows.
QPalette DistinctPalette() {
  QPalette palette;
  int n = 1;
  for (QPalette::ColorRole role :
       {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
        QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText, QPalette::Light, QPalette::Midlight,
        QPalette::Dark, QPalette::Shadow, QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::PlaceholderText,
        QPalette::Link}) {
    // With n counting from 1 in list order, Window is (1, 2, 3), Base (3, 6, 9) and Highlight (7,
    // 14, 21). The 16th role reaches only (16, 32, 48), so no component overflows.
    palette.setColor(QPalette::Active, role, QColor(n, 2 * n, 3 * n));
    // One grey for the whole inactive group: a look-up in the wrong group gives (200, 200, 200),
    // which is no active colour here.
    palette.setColor(QPalette::Inactive, role, QColor(200, 200, 200));
    ++n;
  }
  return palette;
}

TEST(ColorValues, RgbValuesAndSystemColoursBecomeTheirColours) {
  const QPalette palette = DistinctPalette();
  // The low byte is red: 0x00FF8000 splits into blue FF, green 80 and red 00. With the top byte
  // 0x80 the rest is an index, so 0x80000018 is index 24, the tooltip background. An unknown index
  // falls back to Base instead of failing.
  const struct {
    const char* what;
    ColorValue value;
    QColor colour;
  } cases[] = {
      {"red", 0x000000FFu, QColor(255, 0, 0)},
      {"the order is blue, green, red", 0x00FF8000u, QColor(0, 0x80, 0xFF)},
      {"black, the first-start colour", 0, QColor(0, 0, 0)},
      {"white", 0x00FFFFFFu, QColor(255, 255, 255)},
      {"the window background", 0x80000005u, palette.color(QPalette::Active, QPalette::Base)},
      {"the highlight", 0x8000000Du, palette.color(QPalette::Active, QPalette::Highlight)},
      {"the button face", 0x8000000Fu, palette.color(QPalette::Active, QPalette::Button)},
      {"the window text", 0x80000008u, palette.color(QPalette::Active, QPalette::Text)},
      {"the info background", 0x80000018u, palette.color(QPalette::Active, QPalette::ToolTipBase)},
      {"an index Windows does not have", 0x800000FFu, palette.color(QPalette::Active, QPalette::Base)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToQColor(c.value, palette), c.colour) << c.what;
}

TEST(ColorValues, AColourBecomesItsRgbValue) {
  // Fixes the byte order on its own. The round trip below could not, since a swap of red and blue
  // made in both directions would cancel out.
  EXPECT_EQ(FromQColor(QColor(0, 0x80, 0xFF)), 0x00FF8000u);
  EXPECT_EQ(FromQColor(QColor(1, 2, 3, 4)), RgbColor(1, 2, 3));  // the alpha is dropped
  // These values have a top byte of 0, so they name no system colour and a default palette will
  // do.
  for (const ColorValue value : {0x00000000u, 0x00123456u, 0x00FFFFFFu})
    EXPECT_EQ(FromQColor(ToQColor(value, QPalette())), value) << std::hex << value;
}

struct ContrastCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  QColor background;
  QColor text;
};

class ReadableTextColorTest : public ::testing::TestWithParam<ContrastCase> {};

// The contrast with white is 1.05 / (L + 0.05) and with black (L + 0.05) / 0.05, where L is the
// background's relative luminance. Red has L = 0.2126, which gives 4.0 against 5.3, so black wins,
// although red may look dark.
TEST_P(ReadableTextColorTest, PicksTheColourThatStandsOutMore) {
  const ContrastCase& c = GetParam();
  EXPECT_EQ(ReadableTextColor(c.background), c.text) << c.background.name().toStdString();
}

// Green weighs most in the luminance and blue least, so full blue still takes white text while
// lime takes black. The two greys have luminances of about 0.178 and 0.181, so even a small error
// in the gamma step or the threshold makes one of them fail.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, ReadableTextColorTest,
    ::testing::Values(ContrastCase{"Black", Qt::black, Qt::white},
                      ContrastCase{"White", Qt::white, Qt::black},
                      ContrastCase{"Yellow", QColor(255, 255, 0), Qt::black},
                      ContrastCase{"DarkBlue", QColor(0, 0, 128), Qt::white},
                      ContrastCase{"Blue", QColor(0, 0, 255), Qt::white},
                      ContrastCase{"Red", QColor(255, 0, 0), Qt::black},
                      ContrastCase{"Green", QColor(0, 128, 0), Qt::white},
                      ContrastCase{"Lime", QColor(0, 255, 0), Qt::black},
                      ContrastCase{"Navy", QColor(0, 0, 64), Qt::white},
                      ContrastCase{"Purple", QColor(128, 0, 128), Qt::white},
                      ContrastCase{"Cyan", QColor(0, 255, 255), Qt::black},
                      // On either side of the point where both contrasts are equal
                      // (relative luminance about 0.179).
                      ContrastCase{"Grey117", QColor(117, 117, 117), Qt::white},
                      ContrastCase{"Grey118", QColor(118, 118, 118), Qt::black}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kr::ui
