#include "ui/look/ColorValues.h"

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

}  // namespace

QColor ToQColor(ColorValue value, const QPalette& palette) {
  if (IsSystemColor(value)) return palette.color(QPalette::Active, RoleOf(value & 0xFFu));
  return QColor(RedOf(value), GreenOf(value), BlueOf(value));
}

ColorValue FromQColor(const QColor& color) {
  return RgbColor(color.red(), color.green(), color.blue());
}

QColor ReadableTextColor(const QColor& background) {
  // An sRGB channel (0 to 255) as linear light.
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = background.toRgb();
  const double luminance =
      0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
  const double againstBlack = (luminance + 0.05) / 0.05;
  const double againstWhite = 1.05 / (luminance + 0.05);
  return againstBlack >= againstWhite ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace kr::ui
