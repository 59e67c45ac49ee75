/*
 * Follows a field's preedit text through an event filter that consumes nothing; commit() resets
 * the input method and, if no commit reached the field, sends one itself.
 */
#include "ui/prompts/Composition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>

namespace kr::ui {

Composition::Composition(QWidget* field) : QObject(field), field_(field) {
  field->installEventFilter(this);
}

void Composition::commit() {
  if (text_.isEmpty()) return;
  // Copied first: an event arriving during reset() passes eventFilter, which overwrites text_ and
  // may set committed_.
  const QString text = text_;
  committed_ = false;
  QGuiApplication::inputMethod()->reset();
  if (committed_) return;  // the platform committed it, into this field
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(field_, &event);
  text_.clear();
}

bool Composition::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::InputMethod) {
    const auto* im = static_cast<const QInputMethodEvent*>(event);
    if (!im->commitString().isEmpty()) committed_ = true;
    text_ = im->preeditString();
  }
  return false;
}

}  // namespace kr::ui
