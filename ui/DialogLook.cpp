/*
 * Gives forms and dialogs their common font, window frame, fixed size and placement. SetUpForm
 * applies the look in one go and ends in KeepFixedSize, which also serves windows set up
 * elsewhere.
 */
#include "ui/DialogLook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace kr::ui {

QFont KanarollFont(int pixelSize) {
  QFont font;
  // Qt tries the families in this order and takes the first one installed.
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                    QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(pixelSize);
  return font;
}

void SetUpForm(QWidget* form, const char* name, const QString& caption, Border border, int width,
               int height) {
  form->setObjectName(QString::fromLatin1(name));
  form->setWindowTitle(caption);
  form->setWindowFlags((border == Border::ToolWindow ? Qt::Tool : Qt::Dialog) |
                       Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  form->setFont(KanarollFont());
  form->resize(width, height);
  // Comes after resize, because a form without a layout is frozen at the size it has now.
  KeepFixedSize(form);
}

void KeepFixedSize(QWidget* window) {
  Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
  flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
  // Setting window flags hides a window that is already showing, so this belongs before show().
  window->setWindowFlags(flags);
  if (QLayout* layout = window->layout())
    layout->setSizeConstraint(QLayout::SetFixedSize);
  else
    window->setFixedSize(window->size());
}

void CenterOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  // Centres the frame, title bar included, in the area that task bars leave free.
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

QLabel* PlaceLabel(QLabel* label, const char* name, int left, int top, int width, int height) {
  Place(label, name, left, top, width, height);
  const int needed = label->sizeHint().width();
  // Widens a label whose text needs more room in the current font: 80 wide with a hint of 96
  // becomes 96, keeping its left edge.
  if (!label->wordWrap() && needed > width) label->resize(needed, height);
  return label;
}

}  // namespace kr::ui
