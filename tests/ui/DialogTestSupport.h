// Helpers for the dialog tests.
#pragma once

#include <QWidget>

namespace kr::ui::test {

// The next widget in the focus chain that Tab stops at.
inline QWidget* NextTabStop(QWidget* w) {
  do w = w->nextInFocusChain();
  while (!(w->focusPolicy() & Qt::TabFocus));
  return w;
}

}  // namespace kr::ui::test
