// The application's icon and desktop identity, for the window icon and for
// QGuiApplication::setDesktopFileName. The pictures are built into the
// program as Qt resources (target kanaroll_icons), so the icon shows even when
// Kanaroll runs from its build folder without being installed.
#pragma once

#include <QIcon>

namespace kr::ui {

// The name of the installed desktop entry without ".desktop"; the same name
// is the icon's name in the icon theme and the AppStream component id.
inline constexpr char kDesktopFileId[] = "io.github.kanaroll.Kanaroll";

// The Kanaroll icon with one drawing for each size from 16 to 256 pixels.
QIcon ApplicationIcon();

}  // namespace kr::ui
