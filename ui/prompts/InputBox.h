// The input box: a caption, a prompt above a one-line entry holding the
// initial value wholly selected, "OK" (default, Enter) and "ｷｬﾝｾﾙ" (Esc,
// close box). Typing is limited to a number of CP932 bytes.
//
// One box serves a whole run of questions (the guided entry asks up to 284
// in a row). It comes up with the first question and stays up, keeping the
// keyboard, while its caption, prompt and value change for each; it goes
// when the run ends, and the first Cancel ends the run.
//
// Keyboard macros type the next answer without waiting for the next
// question. Every key that reaches the box while no question is open (after
// an Enter, while the answer is written and saved), and every key that
// reaches its owner window while the box is up (typed before the box had
// the keyboard, or after a click on the owner), is kept and given to the
// next question, in the order typed. For this the box does not use Qt's
// modality, under which the keys sent to the owner window are dropped:
// while it is up, it keeps the owner from taking any input of its own (no
// clicks, short-cuts, menus or closing), as a modal box would, and a click
// on the owner brings the box to the front again.
#pragma once

#include <QDialog>
#include <array>
#include <deque>
#include <memory>
#include <optional>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kr::ui {

class InputBox : public QDialog {
  Q_OBJECT
 public:
  // `owner`'s window (may be null) takes no input while the box is up.
  InputBox(QWidget* owner, int maxBytes);
  ~InputBox() override;

  // The next question: caption, prompt, and the initial value, wholly
  // selected so that typing replaces it.
  void setQuestion(const QString& caption, const QString& prompt, const QString& initial);
  // Asks the question set last: shows the box (the first time) and waits
  // for OK, which gives the entry's text, or Cancel, Esc or the close box,
  // which give nullopt and close the box; every later ask() then gives
  // nullopt at once.
  std::optional<QString> ask();

  // The box whose question is open now, if any (tests answer it).
  static InputBox* asking();

  QString value() const;
  // The field of the question set last.
  QLineEdit* edit() const { return edit_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Whether an event addressed to `receiver` belongs to the box's owner
  // window, or to the box while no question is open.
  bool holdsFor(const QWidget& receiver) const;
  // Gives the kept keys to the open question, until it is answered.
  void deliverKept();
  // Closes the box with `result`.
  void leave(int result);

  QWidget* owner_;
  QLabel* prompt_;
  std::array<QLineEdit*, 2> edits_;  // taking turns, one question each
  QLineEdit* edit_;                  // the current question's
  QPushButton* ok_;
  QPushButton* cancel_;
  bool open_ = false;       // a question waits for its answer
  bool cancelled_ = false;  // the run is over
  QString answer_;
  QEventLoop* loop_ = nullptr;
  std::deque<std::unique_ptr<QEvent>> kept_;
};

}  // namespace kr::ui
