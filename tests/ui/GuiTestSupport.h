// Helpers shared by the widget tests.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kr::ui::test {

// Types text key by key as a keyboard would. QTest::keyClicks() only knows
// ASCII, so other characters go as key events that carry their text.
inline void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80 && c.unicode() >= 0x20) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &release);
    }
  }
}

// Commits text the way an input method does (no key events at all).
inline void CommitText(QWidget* widget, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(widget, &event);
}

// Runs `act` on the modal dialog as soon as one is shown.
inline void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    if (QWidget* modal = QApplication::activeModalWidget())
      act(modal);
    else
      WhenModal(act);
  });
}

}  // namespace kr::ui::test
