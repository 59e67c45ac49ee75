// The input box: a caption, a prompt above a one-line entry holding the
// initial value wholly selected, "OK" (default, Enter) and "ｷｬﾝｾﾙ" (Esc,
// close box). Typing is limited to a number of CP932 bytes.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kr::ui {

class InputBox : public QDialog {
  Q_OBJECT
 public:
  InputBox(QWidget* parent, const QString& caption, const QString& prompt, const QString& initial,
           int maxBytes);

  QString value() const;
  QLineEdit* edit() const { return edit_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* prompt_;
  QLineEdit* edit_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace kr::ui
