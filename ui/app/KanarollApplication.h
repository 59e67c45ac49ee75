// The application object of Kanaroll, the same in the program and in the
// widget tests. It holds the rules for every window and dialog:
// - Language: Qt's own texts (the colour chooser, the file dialogs, the
//   standard buttons, an edit field's context menu) are Japanese, from the
//   translation built into the program, so that every machine shows the
//   same words whatever Qt translations it has or lacks.
// - Errors: Qt cannot carry an exception out of an event handler, so an
//   error escaping any command, slot or event handler ends that handler here
//   and goes to the central error box; the program carries on with its next
//   event, as it does after a failed file command.
// - Enter on a focused push button presses that button, as everywhere on
//   Windows; with the focus anywhere else Enter goes on to the dialog, which
//   presses its default button.
// - F10 takes the keyboard to the active window's menu bar, its first menu
//   highlighted, as Alt does; F10 again (or Esc) gives the keyboard back to
//   where it was, closing any menu that is open.
// - Screen readers hear every one-line field's text whole and are told of
//   links as links (ui/prompts/AccessibleControls.h).
// - Tooltips are written in the tooltip colours of the palette (on Windows
//   the system's), also where the style would take a colour of its own
//   (the Windows style takes its theme's, which Wine's theme makes a pale
//   grey that is hard to read).
#pragma once

#include <QApplication>

namespace kr::ui {

class KanarollApplication : public QApplication {
  Q_OBJECT
 public:
  KanarollApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kr::ui
