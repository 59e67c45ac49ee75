#include "ui/prompts/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace kr::ui {

LinkLabel::LinkLabel(const QString& text, QWidget* parent, std::function<void()> onActivate)
    : QLabel(text, parent), onActivate_(std::move(onActivate)) {
  setCursor(Qt::PointingHandCursor);
  // Tab comes here; a click does not take the keyboard away from where it
  // is, as a click on a link in a dialog does not on Windows.
  setFocusPolicy(Qt::TabFocus);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Qt::blue);
  setPalette(p);
}

void LinkLabel::activate() {
  if (onActivate_) onActivate_();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) activate();
  QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (plain) {
        // Enter here follows the link; it does not press the dialog's
        // default button as well.
        event->accept();
        if (!event->isAutoRepeat()) activate();
        return;
      }
      break;
    default:
      break;
  }
  QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // The focus frame around the text, where the keyboard is.
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  const QRect text = fontMetrics().boundingRect(contentsRect(), static_cast<int>(alignment()), this->text());
  frame.rect = text.adjusted(-1, 0, 1, 0).intersected(rect());
  frame.backgroundColor = palette().color(backgroundRole());
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

}  // namespace kr::ui
