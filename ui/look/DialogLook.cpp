/*
 * Gives dialogs their font and fixed size, shrinks text into controls of fixed width and places
 * windows on the screen. Order matters: SetUpForm() resizes before KeepFixedSize() freezes that
 * size, and text fitting measures geometry that must already be set. Centring and FitOnScreen()
 * work on the window's frame, so title bar and borders count.
 */
#include "ui/look/DialogLook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QFontInfo>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kr::ui {

QFont KanarollFont(int pixelSize) {
  QFont font;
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
  // CustomizeWindowHint turns off the default title bar buttons, so just the hints listed here
  // apply.
  form->setWindowFlags((border == Border::ToolWindow ? Qt::Tool : Qt::Dialog) |
                       Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  form->setFont(KanarollFont());
  form->resize(width, height);
  KeepFixedSize(form);
}

void KeepFixedSize(QWidget* window) {
  Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
  flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
  window->setWindowFlags(flags);
  // A layout recomputes the size from its contents, so it overrides the width and height given to
  // SetUpForm().
  if (QLayout* layout = window->layout())
    layout->setSizeConstraint(QLayout::SetFixedSize);
  else
    window->setFixedSize(window->size());
}

void FitTextToWidth(QLabel* label) {
  label->setWordWrap(false);
  QFont font = label->font();
  const QRect room = label->contentsRect();
  const auto fits = [&] {
    // The ink of the last letter may reach past its advance (italics).
    const QFontMetrics metrics(font, label);
    const QString text = label->text();
    // right() is the last ink column, so adding 1 makes it a width: ink ending at column 60 with
    // an advance of 59 needs 61 pixels.
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1) <=
               room.width() &&
           metrics.height() <= room.height();
  };
  while (!fits() && font.pixelSize() > 1) font.setPixelSize(font.pixelSize() - 1);
  label->setFont(font);
}

void FitTextToWidth(QPushButton* button) {
  // The button's own idea of the room it needs: its style's margins and
  // frame around the text.
  QFont font = button->font();
  const auto fits = [&] {
    // The probe has no parent to inherit from, so font and style are copied by hand.
    QPushButton probe(button->text());
    probe.setFont(font);
    probe.setStyle(button->style());
    return probe.sizeHint().width() <= button->width();
  };
  if (fits()) return;
  // A font set in points reports a pixel size of -1; QFontInfo then gives the size really used.
  const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  // From 12 this tries 11, 10, 9 and 8. Text still too wide at 8 stays at 8.
  for (int smaller = size - 1; smaller >= 8; --smaller) {
    font.setPixelSize(smaller);
    if (fits()) break;
  }
  button->setFont(font);
}

namespace {

void CenterOn(QWidget* window, QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace

void CenterOnScreen(QWidget* window) { CenterOn(window, window->screen()); }

void CenterWithoutShownParent(QWidget* dialog) {
  QWidget* parent = dialog->parentWidget();
  if (parent && parent->window()->isVisible()) return;
  CenterOn(dialog, parent ? parent->window()->screen() : dialog->screen());
}

void FitOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // resize() sets the size without the frame, so the frame is taken off the free area first.
  const QSize frame = window->frameGeometry().size() - window->size();
  const QSize size = window->size().boundedTo(area.size() - frame);
  if (size != window->size()) window->resize(size);
  const QRect outer = window->frameGeometry();
  // With a free area from 0 to 999 and a window 300 wide, the largest left is 700. The inner max
  // keeps clamp's bounds in order when the window is wider than the area; it then starts at the
  // area's left edge.
  const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  if (left != outer.left() || top != outer.top()) window->move(left, top);
}

QLabel* PlaceLabel(QLabel* label, const char* name, int left, int top, int width, int height) {
  Place(label, name, left, top, width, height);
  const int needed = label->sizeHint().width();
  // Wrapped labels keep their width, since they break lines instead. The text must be set before
  // this call.
  if (!label->wordWrap() && needed > width) label->resize(needed, height);
  return label;
}

}  // namespace kr::ui
