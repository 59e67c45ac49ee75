// Text that an input method is still composing in a field is not part of
// the field's text yet: a dialog that closes, or a command that reads the
// field, would go without it. A Composition follows the composition of one
// field and can end it with its text committed into that field.
#pragma once

#include <QObject>
#include <QString>

namespace kr::ui {

class Composition : public QObject {
 public:
  // Follows the input-method events that reach `field`.
  explicit Composition(QWidget* field);

  // The text being composed now (empty when nothing is).
  const QString& text() const { return text_; }

  // Ends the composition, its text committed into the field, wherever the
  // keyboard is now (a menu, another window): the platform's input method
  // is reset, so that it does not go on with the text later, and what it
  // did not commit itself there (some platforms commit on a reset, others
  // drop the text) is committed here. Nothing happens without a
  // composition.
  void commit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* field_;
  QString text_;
  bool committed_ = false;  // a commit reached the field since commit() began
};

}  // namespace kr::ui
