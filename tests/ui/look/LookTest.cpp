// How colours are named for a screen reader.
#include <gtest/gtest.h>

#include "ui/look/ColorValues.h"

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

}  // namespace
}  // namespace kr::ui
