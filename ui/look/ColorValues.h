// Colour values of the settings (0x00BBGGRR, or a system colour when the top
// byte is 0x80) to and from QColor.
#pragma once

#include <QColor>
#include <QPalette>

#include "base/Settings.h"

namespace kr::ui {

// An RGB value as it is; a system colour as the palette's matching colour
// (0x80000005, the window background, is the palette's Base).
QColor ToQColor(ColorValue value, const QPalette& palette);

// The RGB value of a colour (its alpha is dropped).
ColorValue FromQColor(const QColor& color);

// Black or white, whichever contrasts more with `background` (the ratio of
// relative luminances, as the web's accessibility guidelines define them);
// black when both contrast alike.
QColor ReadableTextColor(const QColor& background);

// The colour as a screen reader says it: a name every player knows for its
// kind (a grey by its lightness; else 赤, オレンジ, 黄色, ... by its hue, dark
// or pale by its lightness: 紺, ピンク), then its red, green and blue:
// "赤 (RGB 255, 0, 0)", "紺 (RGB 20, 20, 90)".
QString ColorName(const QColor& color);

}  // namespace kr::ui
