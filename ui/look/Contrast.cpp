/*
 * Reduces colours to relative luminance, compares two as a ratio, and from that ratio picks a
 * cell's outline among the palette's active colours.
 */
#include "ui/look/Contrast.h"

#include <algorithm>
#include <cmath>

namespace kr::ui {

namespace {

double RelativeLuminance(const QColor& colour) {
  // An sRGB channel (0 to 255) as linear light.
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    // Channels up to 10 (10 / 255 = 0.039) take the straight part, 11 and up the power curve.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = colour.toRgb();
  return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double first = RelativeLuminance(a);
  const double second = RelativeLuminance(b);
  // Ordering by luminance makes the result the same whichever colour comes first.
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

std::optional<QColor> OutlineToShow(const QColor& fill, const QPalette& palette) {
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  if (ContrastRatio(fill, base) >= kDistinctContrast) return std::nullopt;
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  if (ContrastRatio(highlight, base) >= kDistinctContrast) return highlight;
  // The last resort is returned without measuring its ratio against Base.
  return palette.color(QPalette::Active, QPalette::Text);
}

}  // namespace kr::ui
