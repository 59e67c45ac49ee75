// The application object of Kanaroll, the same in the program and in the
// widget tests. It holds two rules for every window and dialog:
// - Errors: Qt cannot carry an exception out of an event handler, so an
//   error escaping any command, slot or event handler ends that handler here
//   and goes to the central error box; the program carries on with its next
//   event, as it does after a failed file command.
// - Enter on a focused push button presses that button, as everywhere on
//   Windows; with the focus anywhere else Enter goes on to the dialog, which
//   presses its default button.
#pragma once

#include <QApplication>

namespace kr::ui {

class KanarollApplication : public QApplication {
  Q_OBJECT
 public:
  KanarollApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kr::ui
