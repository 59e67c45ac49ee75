#include "ui/look/ColorValues.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace kr::ui {

namespace {

// The palette role standing in for each Windows system colour index
// (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30).
QPalette::ColorRole RoleOf(unsigned index) {
  switch (index) {
    case 0: return QPalette::Button;            // scroll bar
    case 1: return QPalette::Window;            // desktop
    case 2: return QPalette::Highlight;         // active caption
    case 3: return QPalette::Window;            // inactive caption
    case 4: return QPalette::Window;            // menu
    case 5: return QPalette::Base;              // window background
    case 6: return QPalette::Shadow;            // window frame
    case 7: return QPalette::WindowText;        // menu text
    case 8: return QPalette::Text;              // window text
    case 9: return QPalette::HighlightedText;   // caption text
    case 10: return QPalette::Window;           // active border
    case 11: return QPalette::Window;           // inactive border
    case 12: return QPalette::Dark;             // application workspace
    case 13: return QPalette::Highlight;        // highlight
    case 14: return QPalette::HighlightedText;  // highlighted text
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;       // button text
    case 19: return QPalette::WindowText;       // inactive caption text
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;           // dark 3D shadow
    case 22: return QPalette::Midlight;         // 3D light
    case 23: return QPalette::ToolTipText;      // info text
    case 24: return QPalette::ToolTipBase;      // info background
    case 26: return QPalette::Link;             // hot-tracked item
    case 27: return QPalette::Highlight;        // gradient active caption
    case 28: return QPalette::Window;           // gradient inactive caption
    case 29: return QPalette::Highlight;        // menu highlight
    case 30: return QPalette::Window;           // menu bar
    default: return QPalette::Base;
  }
}

// An sRGB channel (0 to 255) as linear light.
double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}


}  // namespace

QColor ToQColor(ColorValue value, const QPalette& palette) {
  if (IsSystemColor(value)) return palette.color(QPalette::Active, RoleOf(value & 0xFFu));
  return QColor(RedOf(value), GreenOf(value), BlueOf(value));
}

ColorValue FromQColor(const QColor& color) {
  return RgbColor(color.red(), color.green(), color.blue());
}

QColor ReadableTextColor(const QColor& background) {
  const QColor rgb = background.toRgb();
  const double luminance =
      0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
  const double againstBlack = (luminance + 0.05) / 0.05;
  const double againstWhite = 1.05 / (luminance + 0.05);
  return againstBlack >= againstWhite ? QColor(Qt::black) : QColor(Qt::white);
}

QString ColorName(const QColor& color) {
  const QColor rgb = color.toRgb();
  const int high = std::max({rgb.red(), rgb.green(), rgb.blue()});
  const int low = std::min({rgb.red(), rgb.green(), rgb.blue()});
  const double lightness = (high + low) / 510.0;
  const double saturation = high == low ? 0.0 : (high - low) / (255.0 - std::abs(high + low - 255.0));
  QString name;
  if (lightness < 0.08) {
    name = QStringLiteral("黒");
  } else if (lightness > 0.96) {
    name = QStringLiteral("白");
  } else if (saturation < 0.2 || high - low < 24) {
    // A grey, by its lightness.
    name = lightness < 0.15   ? QStringLiteral("黒")
           : lightness < 0.35 ? QStringLiteral("濃い灰色")
           : lightness < 0.65 ? QStringLiteral("灰色")
           : lightness < 0.9  ? QStringLiteral("明るい灰色")
                              : QStringLiteral("白");
  } else {
    // The kind of colour by its hue, then dark or pale by its lightness;
    // some of those have names of their own.
    const int hue = rgb.hslHue();
    struct Kind {
      int below;  // the hue where the next kind begins
      const char* name;
      const char* dark;
      const char* pale;
    };
    static constexpr Kind kinds[] = {
        {15, "赤", "暗い赤", "ピンク"},       {45, "オレンジ", "茶色", "肌色"},
        {70, "黄色", "暗い黄色", "薄い黄色"},  {95, "黄緑", "暗い黄緑", "薄い黄緑"},
        {160, "緑", "暗い緑", "薄い緑"},      {185, "青緑", "暗い青緑", "薄い青緑"},
        {205, "水色", "暗い水色", "薄い水色"}, {255, "青", "紺", "薄い青"},
        {290, "紫", "暗い紫", "薄い紫"},      {330, "赤紫", "紫", "薄い赤紫"},
        {361, "赤", "暗い赤", "ピンク"},
    };
    const Kind* kind = kinds;
    while (hue >= kind->below) ++kind;
    name = QString::fromUtf8(lightness < 0.33 ? kind->dark : lightness > 0.72 ? kind->pale : kind->name);
  }
  return name + QStringLiteral(" (RGB %1, %2, %3)").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue());
}

}  // namespace kr::ui
