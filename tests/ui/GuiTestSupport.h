// Helpers shared by the widget tests.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ui/prompts/InputBox.h"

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

// How long WhenModal waits for a dialog by default.
inline constexpr std::chrono::milliseconds kModalWait{5000};

// What a WhenModal wait that ran out reports, and a wait that a test left
// behind. The widget tests' main makes it a test failure; elsewhere (the
// recovery driver) it ends the program.
inline std::function<void(const std::string&)> reportModalWaitFailure =
    [](const std::string& message) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::abort();
    };

namespace detail {
// The timers of the waits, so that the end of a test can find them.
inline QObject& ModalWaits() {
  static QObject* const waits = new QObject;
  return *waits;
}
}  // namespace detail

// The dialog a player answers now: the modal one, or the input box while it
// asks (it keeps its owner from taking input itself, without Qt's
// modality).
inline QWidget* AnsweredDialog() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return InputBox::asking();
}

// Runs `act` on the modal dialog (see AnsweredDialog) as soon as one is shown, once. When none
// shows within `timeout`, the wait ends with reportModalWaitFailure, as a
// QTRY_ check that runs out does: a missing dialog fails the test instead
// of hanging it.
inline void WhenModal(std::function<void(QWidget*)> act,
                      std::chrono::milliseconds timeout = kModalWait) {
  auto* timer = new QTimer(&detail::ModalWaits());
  timer->setInterval(0);
  const QDeadlineTimer deadline(timeout);
  QObject::connect(timer, &QTimer::timeout, [timer, deadline, timeout, act = std::move(act)] {
    QWidget* modal = AnsweredDialog();
    if (!modal && !deadline.hasExpired()) return;
    timer->stop();
    timer->deleteLater();
    if (modal)
      act(modal);
    else
      reportModalWaitFailure("WhenModal: no modal dialog showed within " +
                             std::to_string(timeout.count()) + " ms");
  });
  timer->start();
}

// Ends every wait that is still running, so that none can act on a dialog
// of a later test; each one counts as a failure of the test that left it
// (the dialog it waited for never showed). The widget tests' main runs this
// at the end of every test.
inline void EndModalWaits() {
  const auto timers = detail::ModalWaits().findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
  for (QTimer* timer : timers) {
    if (timer->isActive())
      reportModalWaitFailure("WhenModal: the test ended while a wait for a dialog still ran");
    delete timer;
  }
}

// Work a test source needs done before the application object exists (the
// platform picks its input method then, for one). main() runs it only when
// the program runs that source's cases, so that one program can hold the
// cases of several sources. Register from a namespace-scope initializer:
// const bool kDone = BeforeApplication(__FILE__, [] { ... });
struct ApplicationSetUp {
  const char* file;
  void (*run)();
};
inline std::vector<ApplicationSetUp>& ApplicationSetUps() {
  static std::vector<ApplicationSetUp> setUps;
  return setUps;
}
inline bool BeforeApplication(const char* file, void (*run)()) {
  ApplicationSetUps().push_back({file, run});
  return true;
}

}  // namespace kr::ui::test
