#include "ui/platform/ReaderNotice.h"

#include <QAccessible>
#include <QWidget>

namespace kr::ui {

void TellScreenReader(QWidget* widget, const QString& words) {
  if (!QAccessible::isActive() || words.isEmpty()) return;
  // Qt's UI Automation bridge raises a notification event
  // (UiaRaiseNotificationEvent) with the string a value change carries.
  QAccessibleValueChangeEvent notice(widget->window(), words);
  QAccessible::updateAccessibility(&notice);
}

}  // namespace kr::ui
