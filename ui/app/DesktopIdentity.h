// How the desktop knows Kanaroll's windows: the desktop entry they belong to
// and the window icon that title bars and task bars show.
//
// The icon costs next to nothing at start. Title bars and task bars use the
// small sizes, so the window carries 16, 32 and 48 pixels only (a window
// manager scales for anything else); the larger drawings are installed for
// the desktop entry and the icon theme, which read them from there. On
// Linux the pixels are compiled into the program (taken from the PNGs at
// build time), so no picture is decoded at start. On Windows the window
// class takes the icon from the program file's own resource (IDI_ICON1 in
// kanaroll.rc), and Qt is given none.
#pragma once

#include <QIcon>

namespace kr::ui {

// The name of the installed desktop entry without ".desktop"; the same name
// is the icon's name in the icon theme and the AppStream component id.
inline constexpr char kDesktopFileId[] = "io.github.kanaroll.Kanaroll";

// Names the desktop entry and, where the platform takes it from Qt, sets the
// window icon of every window. Call once the application object exists.
void ApplyDesktopIdentity();

#ifndef _WIN32
// The window icon: the drawings of 16, 32 and 48 pixels, exactly as the
// installed PNGs of those sizes hold them.
QIcon ApplicationIcon();
#endif

}  // namespace kr::ui
