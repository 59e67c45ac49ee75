// Words for a screen reader to say at once, whatever has the focus: what a
// command did where the player is not, or a change beside the one the
// player made. Each system's readers take such a notice their own way:
// - AT-SPI (Orca) has no announcement that Qt 6.4 sends, but it speaks a
//   notification as it shows: the notice is an object of that role, shown
//   in the window it concerns, named by its words.
// - UI Automation (Narrator, NVDA) takes a notification event; Qt raises
//   one for a value change event that carries a string.
#pragma once

#include <QString>

class QWidget;

namespace kr::ui {

// Says `words` to a screen reader, if one listens, as a notice of the window
// that `widget` is in.
void TellScreenReader(QWidget* widget, const QString& words);

}  // namespace kr::ui
